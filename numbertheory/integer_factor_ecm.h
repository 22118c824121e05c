// Lenstra's elliptic-curve method on Montgomery curves, with a standard second stage.
#pragma once

#include <gmpxx.h>

#include <cstdint>

#include "base/random.h"

namespace tovalix {

// Runs up to `curves` curves with stage-1 bound b1 and stage-2 bound 100*b1 on
// the odd composite n (no factor below 2^12, not a perfect power) and returns
// the first nontrivial divisor found, or 0. Curves are drawn from `random`
// (Suyama's parametrisation), so a seed repeats a run.
mpz_class ecm_split(const mpz_class& n, uint64_t b1, unsigned curves, RandomSource& random);

}  // namespace tovalix

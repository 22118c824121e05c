// How a polynomial splits modulo a word prime, by distinct degrees in fixed
// arrays: the Euler factors of zeta_K and the degree-one prime ideals of the
// class group ask this of tens of thousands of primes.
#pragma once

#include <cstddef>
#include <vector>

#include "poly/gfp_poly.h"
#include "poly/modular_int.h"

namespace tovalix {

// The largest degree served; beyond it split_degrees_mod_p answers false.
inline constexpr std::size_t kMaxSplitDegree = 24;

// The degrees of the irreducible factors of f modulo p, ascending, for f
// square-free modulo p with a leading coefficient prime to p (coefficients
// constant first, reduced); with `linear`, also the monic product of the
// linear factors (the constant 1 when there is none). False, nothing
// written, for deg f < 1, deg f > kMaxSplitDegree or a leading coefficient 0.
bool split_degrees_mod_p(const ModularRing& F, const gfp::Coeffs& f, std::vector<int>& degrees,
                         gfp::Coeffs* linear = nullptr);

}  // namespace tovalix

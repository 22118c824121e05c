// Evaluation of one variable and random sample values for the multivariate algorithms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

#include "poly/poly.h"

namespace tovalix {

// The calling thread's sample generator (MT19937-64). It starts from a fixed
// seed, so runs repeat; seed_sample_engine restarts it from another one.
std::mt19937_64& sample_engine();
void seed_sample_engine(uint64_t seed);

// A uniform integer in [-2^(bits-1), 2^(bits-1) - 1] from the thread's sample
// generator; bits from 1 to 63 (Error 100 otherwise).
Rational random_signed_integer(unsigned bits);

// p with v put for variable i and that variable removed from the list; terms
// that meet are merged. A zero p comes back unchanged; with at most one
// variable the result keeps the list and holds the constant value; an index
// at or past the variable count (two or more variables) changes nothing.
Poly<Rational> evaluate_and_drop_variable(const Poly<Rational>& p, std::size_t i, const Rational& v);

// Exponent vectors compared position by position over the shorter length,
// then the shorter first.
bool exponent_vector_less(const PolyTerm<Rational>& a, const PolyTerm<Rational>& b) noexcept;

}  // namespace tovalix

// Questions answered by the leading monomials of a Groebner basis alone:
// zero-dimensionality, the Krull dimension with a largest independent set of
// variables, and minimal generators; each over the rationals and over GF(p).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/rational.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// True when, for every variable of the first element's list, some leading
// monomial (under each element's own order) is a pure power of it; false for
// an empty list and for a list holding a nonzero constant (the unit ideal has
// no points, its dimension is -1, not 0).
template <typename T>
bool is_zero_dimensional(const std::vector<Poly<T>>& basis);

// A largest set of variable indices (below nvars) containing the support of no
// leading monomial of the basis, ascending: U with I ∩ Q[U] = 0, |U| the Krull
// dimension of R/I (Becker and Weispfenning, Groebner Bases, 9.27).  Found by
// an exact branch-and-bound search over the variables, polling the deadline;
// no cap on the number of variables.  The unit ideal has none (empty set), as
// has a zero-dimensional ideal; the zero ideal has all nvars.
template <typename T>
std::vector<std::size_t> maximal_independent_set(const std::vector<Poly<T>>& basis, std::size_t nvars);

// The Krull dimension of R/I, R in nvars variables, I given by a Groebner
// basis: the size of maximal_independent_set.  The unit ideal is Error 100
// (its dimension is -1, which this unsigned answer cannot carry).
template <typename T>
uint32_t ideal_dimension(const std::vector<Poly<T>>& basis, std::size_t nvars);

// The generators in order of total degree, each kept only when it is not in
// the ideal of those kept before it (zero generators dropped): an irredundant
// generating set of the same ideal, and for a homogeneous ideal a minimal one
// (graded Nakayama).  Over the rationals only.
std::vector<Poly<Rational>> minimal_generators(const std::vector<Poly<Rational>>& generators);

extern template bool is_zero_dimensional<Rational>(const std::vector<Poly<Rational>>&);
extern template bool is_zero_dimensional<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&);
extern template std::vector<std::size_t> maximal_independent_set<Rational>(const std::vector<Poly<Rational>>&,
                                                                           std::size_t);
extern template std::vector<std::size_t> maximal_independent_set<ModularIntRT>(
    const std::vector<Poly<ModularIntRT>>&, std::size_t);
extern template uint32_t ideal_dimension<Rational>(const std::vector<Poly<Rational>>&, std::size_t);
extern template uint32_t ideal_dimension<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&, std::size_t);

}  // namespace tovalix

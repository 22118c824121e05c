// Zippel's sparse interpolation of a gcd modulo a word prime from its form:
// the monomials the gcd may have, taken from one image computed densely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "poly/modular_int.h"
#include "poly/sparse_modular_poly.h"

namespace tovalix {

// The c_i with sum_i c_i beta_i^j = values[j - 1] for j = 1..t, t = beta.size()
// (values may be longer; the rest is not read): the transposed Vandermonde
// system of sparse interpolation, solved in O(t^2) through the polynomial
// prod (z - beta_i) (Zippel 1990). Nothing when two beta_i coincide or one is 0.
std::optional<std::vector<uint64_t>> solve_transposed_vandermonde(const ModularRing& ring,
                                                                  const std::vector<uint64_t>& beta,
                                                                  const std::vector<uint64_t>& values);

// The gcd of A and B (over the same variables, at least two) normalised to
// Lex leading coefficient 1, on the assumption that its monomials are among
// those of `form` (a polynomial of the same variables whose Lex leading
// monomial is the gcd's). The variables after the first are set to the
// powers alpha^1, alpha^2, ... of one random point, the gcds of the images in
// the first variable are scaled to the gcd's leading coefficient there (known
// when it is one monomial, otherwise found from one more linear system) and
// each coefficient of a power of the first variable is solved from a
// transposed Vandermonde system; one point beyond those needed checks every
// solution. Nothing when the form does not fit (a monomial missing, a content
// in the first variable that leaves the scaling undetermined) or when three
// random points in a row are unlucky: the caller then computes the gcd some
// other way. Error 304 at the thread's deadline.
std::optional<SparseModularPoly> sparse_gcd_from_form(const ModularRing& ring, const SparseModularPoly& A,
                                                      const SparseModularPoly& B, const SparseModularPoly& form,
                                                      std::mt19937_64& rng);

// What sparse_gcd_from_form costs, in products modulo p, for operands of
// a_terms + b_terms terms of degrees a_degree, b_degree in the first variable
// and a gcd of that form: one evaluation of both operands and one gcd in the
// first variable per point, and the systems. The dense method's work is
// counted in the same units, so the two can be compared.
std::size_t sparse_gcd_cost(const SparseModularPoly& form, std::size_t a_terms, std::size_t b_terms,
                            uint32_t a_degree, uint32_t b_degree);

}  // namespace tovalix

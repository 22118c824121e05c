// Multivariate Hensel lifting over GF(p) on dense recursive polynomials: the lifting stage of
// the multivariate factoriser (Wang's EEZ scheme with the leading coefficient imposed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "poly/factor_gfp.h"
#include "poly/poly.h"

namespace tovalix {

// A polynomial over GF(p) in x_0..x_level, dense and recursive: at level 0
// `base` holds the coefficients in x_0; at a higher level `parts[k]` is the
// coefficient of x_level^k, a polynomial of one level less. Always trimmed
// (no trailing zero coefficient or part), so the zero polynomial is empty at
// every level. The level is not stored: every operation is told it.
struct DenseModPoly {
    gfp::Coeffs base;
    std::vector<DenseModPoly> parts;
    bool is_zero() const noexcept { return base.empty() && parts.empty(); }
};

// An upper bound on the coefficient slots a dense polynomial with these
// degree bounds (one per variable) and this total degree holds: the smaller
// of the box and the simplex counts; saturates at 2^63.
uint64_t dense_size(const std::vector<uint32_t>& degrees, uint32_t total);

// f (integer coefficients, variables x_0..x_n in f's order) reduced modulo p.
DenseModPoly dense_from_poly(const Poly<Rational>& f, const ModularRing& F);

// The terms of P as (exponent vector of n + 1 exponents, residue), residues non-zero.
std::vector<std::pair<std::vector<uint32_t>, uint64_t>> dense_terms(const DenseModPoly& P, std::size_t level);

// x_var -> x_var + a in P (a a residue), in place.
void dense_shift(const ModularRing& F, DenseModPoly& P, std::size_t level, std::size_t var, uint64_t a);

// P == Q (both trimmed).
bool dense_equal(const DenseModPoly& P, const DenseModPoly& Q, std::size_t level);

// P * Q.
DenseModPoly dense_mul(const ModularRing& F, const DenseModPoly& P, const DenseModPoly& Q, std::size_t level);

// Lifts A(x_0, 0, ..., 0) = prod u_i to A = prod U_i over GF(p), with the
// leading coefficient of U_i in x_0 imposed as lcs[i], a polynomial in
// x_1..x_n written at level n; the leading coefficient of A in x_0 is the
// product of the lcs[i]. The u_i are coprime, each of positive degree with
// leading coefficient lcs[i](0, ..., 0), not zero. Lifts one variable after
// the other (Wang's scheme); the corrections solve the multivariate
// diophantine equations by x-adic lifting in each lower variable, bounded by
// the degrees and the total degree of A, so a genuine factorisation with
// these images and leading coefficients is always found: it is unique.
// Returns false when none exists (the lifted factors do not multiply to A).
// Error 304 at the thread's deadline.
bool hensel_lift_multivariate(const ModularRing& F, const DenseModPoly& A, const std::vector<DenseModPoly>& lcs,
                              std::size_t n, const std::vector<gfp::Coeffs>& u, std::vector<DenseModPoly>& out);

}  // namespace tovalix

// The characteristic polynomial det(x I - A) of rational matrices: power sums
// and Newton's identities for small orders, Hessenberg reduction modulo word
// primes and Chinese remaindering above; the entry predicates the eigenvalue
// code tests first.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "matrix/rational_matrix.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// Every entry has denominator 1 (the scan stops at the first that has not).
bool is_integer_matrix(const RationalMatrix& a);
// A(i, j) = A(j, i) for every pair; meant for square matrices (a matrix that
// is not square is not symmetric).
bool is_symmetric(const RationalMatrix& a);
// Square and symmetric.
bool is_square_symmetric(const RationalMatrix& a);

// d A with d >= 1 the least common multiple of the denominators of A, so that
// `matrix` has integer entries.
struct ScaledMatrix {
    RationalMatrix matrix;
    mpz_class scale = 1;
};
ScaledMatrix clear_denominators(const RationalMatrix& a);

// The orders up to this one take the exact power sums; larger ones the modular path.
inline constexpr std::size_t kCharpolyPowerSumMaxOrder = 10;

// det(x I - A) as a monic polynomial of degree n over the one variable `var`
// (the 0 x 0 matrix gives 1). Orders up to kCharpolyPowerSumMaxOrder by
// charpoly_power_sums, larger ones by charpoly_modular; a matrix with
// fractions is scaled to d A first and the coefficient of x^j divided by
// d^(n-j) at the end (det(x I - d A) = d^n det((x/d) I - A)).
// Error 200 "charpoly requires square matrix".
Poly<Rational> charpoly(const RationalMatrix& a, const std::string& var);

// The same for a square integer matrix from the traces p_k of A^k (exact
// integer powers) and Newton's identities k e_k = sum (-1)^(i-1) e_(k-i) p_i,
// whose divisions are exact. O(n^4) on growing integers: for small n only.
Poly<Rational> charpoly_power_sums(const RationalMatrix& a, const std::string& var);

// The same for a square integer matrix of any order: the characteristic
// polynomial modulo primes below 2^62 (Hessenberg reduction by similarity
// transforms, O(n^3) per prime), combined by Chinese remaindering until the
// product of the primes exceeds twice charpoly_coefficient_bound, read as
// symmetric residues. The bound is proved, so the result never depends on
// luck. Polls the thread's wall-clock deadline.
Poly<Rational> charpoly_modular(const RationalMatrix& a, const std::string& var);

// A bound on |coefficient| of every coefficient of det(x I - A) for an
// integer matrix: prod_i (1 + ceil(||row i||_2)), or the same over the
// columns when that is smaller. The coefficient of x^(n-k) is, up to sign,
// the sum of the k x k principal minors, each at most the product of its k
// row norms (Hadamard), so it is at most the k-th elementary symmetric
// function of the row norms, which the product bounds.
mpz_class charpoly_coefficient_bound(const RationalMatrix& a);

// The coefficients c_0 .. c_n (c_n = 1) of det(x I - A) modulo the field's
// prime, for an integer matrix (entries reduced here), through Hessenberg form.
std::vector<uint64_t> charpoly_mod_prime(const RationalMatrix& a, const ModularRing& field);

// The same for the n x n matrix of residues a (row-major, entries in [0, p)):
// a similarity transform to upper Hessenberg form, then the recurrence on its
// leading blocks (Cohen, A Course in Computational Algebraic Number Theory,
// 2.2.9). Polls the thread's wall-clock deadline.
std::vector<uint64_t> charpoly_of_residues(std::vector<uint64_t> a, std::size_t n, const ModularRing& field);

}  // namespace tovalix

// Resultants by evaluation, interpolation and Chinese remaindering over word primes.
#pragma once

#include <cstdint>
#include <vector>

#include "poly/poly.h"

namespace tovalix {

// res_x(a, b) for a and b over the same variable list [x, y1, ..., yk]
// (x first), as a polynomial over [y1, ..., yk]: the determinant of the
// Sylvester matrix in x, a of degree m and b of degree n in x (an operand
// free of x counts as degree 0; m = n = 0 gives 1, a zero operand 0).
//
// Denominators are cleared first (res(c a, b) = c^n res(a, b)). Modulo each
// word prime that leaves both leading coefficients in x nonzero, the image
// is built recursively: the last variable is set to points where neither
// leading coefficient vanishes (there the resultant of the images is the
// image of the resultant), through n deg_y(a) + m deg_y(b) + 1 points, and
// interpolated. Primes are taken until their product exceeds twice the
// Hadamard-type bound prod_rows ||row||_2 (entries measured by the sum of
// their absolute coefficients), which bounds every coefficient of the
// determinant; the symmetric lift is then exact. Error 304 at the deadline.
//
// Where the terms decide, no dense image is made: an operand b1 x + b0 with
// b1 and b0 single terms gives (-1)^m sum_k a_k (-b0)^k b1^(m-k), and with no
// other variable a constant operand c gives c^(degree of the other); x
// dividing both operands gives 0. In x alone, a value bound of many primes
// first has the operands' common factor looked for (gcd(g, f mod g) modulo
// two primes, then an irreducible factor of g proven to divide f exactly):
// a common factor gives 0. Then the cheaper of two roads, by their foreseen
// costs: against g of low degree, (-1)^(mn) lc(g)^(m - deg r) res(g, r)
// with r = f mod g made exactly (x^k mod g by repeated squaring in the
// integers); otherwise word primes, each prime's image the higher operand f
// reduced modulo the other, g, term by term (x^k mod g by repeated squaring
// where the gap between exponents is long, with products through one GMP
// multiplication and a series inverse where g is long), or from f's dense
// image where the terms save nothing, and res(f, g) = (-1)^(mn)
// lc(g)^(deg f - deg r) res(g, r); the primes cover the smaller of the
// Hadamard bound and, where Graeffe's root squaring costs less than the
// primes it may save, ||f||_1^(deg g) M(g)^(deg f), Mahler's measure M(g)
// bounded by root squaring, and their residues are joined by a product tree
// (crt_product_tree). Products and powers of the value's size are foreseen
// against the deadline one by one (base/big_product.h). Each table of these
// roads is weighed before it is made (Error 300).
Poly<Rational> resultant_modular(const Poly<Rational>& a, const Poly<Rational>& b);

// The roads of resultant_modular: the fastest that applies, or the dense
// evaluation road alone (every operand taken as dense, for tests and
// benchmarks that hold one road against the other).
enum class ResultantRoad { kFastest, kDense };
Poly<Rational> resultant_modular_road(const Poly<Rational>& a, const Poly<Rational>& b, ResultantRoad road);

// Residues by exponent of a polynomial in its first variable modulo p:
// n * d^-1 mod p in [0, p) for each coefficient n/d; a denominator divisible
// by p gives 0 (callers clear denominators first). Error 200 for p not a prime.
std::vector<int64_t> poly_residues_mod_prime(const Poly<Rational>& P, int64_t p);

// The resultant of two residue polynomials (trailing zeros ignored) modulo
// the prime p, in [0, p); 0 when either is zero. Error 200 for p not a prime.
int64_t resultant_mod_prime(std::vector<int64_t> A, std::vector<int64_t> B, int64_t p);

// The exact resultant of two univariate P and Q, for the logarithmic part of
// rational integration: the same value as `resultant`, through the modular
// path above for large degrees.
Rational integrate_rational_resultant(const Poly<Rational>& P, const Poly<Rational>& Q);

}  // namespace tovalix

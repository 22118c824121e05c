// Gosper's algorithm: the decision whether a hypergeometric term has a hypergeometric antidifference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"
#include "poly/rational_function.h"

namespace tovalix {

// Largest dispersion and largest degree bound Gosper's algorithm works with.
// Both set the size of the polynomials it builds (c has degree up to the sum
// of the dispersions times the factor degrees, the linear system d + 1
// columns); textbook sums stay far below. At this bound 1/(k(k + 256))
// takes seconds (a dense system of about 256 columns), and a term such as
// 1/(k(k + 10^6)) would otherwise build a polynomial of degree 10^6.
inline constexpr std::uint64_t kGosperMaxShift = 256;

// The outcome of Gosper's algorithm for a term ratio r(k) = t(k+1)/t(k),
// written r(k) = a(k)/b(k) · c(k+1)/c(k) with gcd(a(k), b(k+h)) = 1 for every
// h >= 0 (Gosper's normal form). certificate is the polynomial x(k) with
// a(k)·x(k+1) - b(k-1)·x(k) = c(k); the antidifference is then
// z(k) = b(k-1)·x(k)/c(k) · t(k), z(k+1) - z(k) = t(k). A fresh record has
// success false, an empty message and zero polynomials over "x".
struct GosperResult {
    bool success = false;
    Poly<Rational> certificate = Poly<Rational>(Rational(0), {"x"});
    Poly<Rational> a = Poly<Rational>(Rational(0), {"x"});
    Poly<Rational> b = Poly<Rational>(Rational(0), {"x"});
    Poly<Rational> c = Poly<Rational>(Rational(0), {"x"});
    // Exactly one outcome text:
    //   "Gosper: solution found, deg=<d>"                   unique solution
    //   "Gosper: particular solution from infinite family"  free columns
    //   "Gosper: nullspace basis solution"                  (never reached: the
    //        right-hand side c is never zero, so a particular solution exists)
    //   "Gosper: no polynomial solution (neg deg)"          every degree candidate < 0
    //   "Gosper: no solution (inconsistent)"                the system has none
    //   "Gosper: infinite solutions but no basis available"
    std::string message;
};

// p(x + h) for a polynomial in one variable, over p's variable list; p
// unchanged when it is zero or constant or h is 0. Error 400 when p has more
// than one variable.
Poly<Rational> shift_polynomial(const Poly<Rational>& p, const Rational& h);

// The dispersion set of A and B: the integers h >= 1 with
// gcd(A(k), B(k+h)) != 1, ascending. They are the positive integer roots of
// Res_k(A(k), B(k+h)), a polynomial in h read off its linear factors. A and
// B are univariate over the same variable. Error 300 when a root exceeds
// kGosperMaxShift.
std::vector<std::uint64_t> dispersion_set(const Poly<Rational>& A, const Poly<Rational>& B);

// Gosper's algorithm (Gosper 1978; Petkovšek, Wilf, Zeilberger, "A = B",
// ch. 5) on the ratio in the variable var:
//   1. r = A/B in lowest terms; c = 1.
//   2. For every h of dispersion_set(A, B), ascending: g = gcd(A(k), B(k+h));
//      A = A/g, B = B/g(k-h), c = c·g(k-1)·…·g(k-h).
//   3. Degree bound of x from a(k)·x(k+1) - b(k-1)·x(k) = c(k): with
//      δ = max(deg a, deg b), d = deg c - δ when the degrees or the leading
//      coefficients differ; when they agree, the larger of deg c - δ + 1 and
//      d0 = [k^(δ-1)](b(k-1) - a(k))/lc(a) when d0 is a non-negative integer
//      (the leading terms cancel for exactly that degree).
//   4. The coefficients of x from the exact linear system.
//   5. The certificate is checked: with R(k) = b(k-1)·x(k)/c(k),
//      R(k+1)·r(k) - R(k) = 1 must hold as an identity of rational
//      functions; otherwise the result is the failure "Gosper: certificate
//      check failed".
// a, b and c are over the list {var}. Error 300 when the dispersion or the
// degree bound exceeds kGosperMaxShift; errors of the polynomial and matrix
// layers pass.
GosperResult Gosper(const RationalFunction& ratio, const std::string& var);

}  // namespace tovalix

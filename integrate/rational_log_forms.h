// Closed forms of the logarithmic part of a rational integral: per-factor logarithms and
// arctangents, integer roots, quadratic and quartic denominators, and quadratic factors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "poly/poly.h"

namespace tovalix {

// Each takes a/d in one variable var (a != 0, deg a < deg d, d monic and not
// constant; d square-free unless the Hermite reduction gave up) and returns
// the logarithmic part L with L' = a/d, a left fold of make_add from 0, or
// nothing when its case does not apply. None returns a part of the integral.

// 0 + t1 + t2 + ..., a left fold of make_add from 0: the shape in which the
// rational integration returns its sums.
Expr fold_sum(Context& ctx, const std::vector<Expr>& terms);

// The numerator of the partial fraction of a/d that belongs to the factor f
// of d (a·(d/f)^-1 mod f, by extended Euclid); nothing when d/f and f are not
// coprime.
std::optional<Poly<Rational>> partial_fraction_numerator(const Poly<Rational>& a, const Poly<Rational>& d,
                                                         const Poly<Rational>& f);

// The terms of ∫(r1 x + r0)/(αx² + βx + γ) dx for α != 0, with
// u = 2α·r0 − β·r1 and disc = β² − 4αγ:
//   (r1/(2α))·log(αx² + βx + γ)                                    (r1 != 0)
//   disc < 0: (u/(α√Δ))·atan((2αx + β)/√Δ), Δ = −disc              (u != 0)
//   disc > 0: (u/(2α√disc))·(log(2αx + β − √disc) − log(2αx + β + √disc))
// with √ a number when its argument is a rational square and a sqrt call
// otherwise. Nothing for disc = 0 (a square of a linear factor, which no
// caller hands over: each wants an irreducible or square-free quadratic).
struct QuadraticShare {
    std::vector<Expr> logarithms;  // the log(αx² + βx + γ) term first
    std::vector<Expr> arctangents;
    // The logarithms followed by the arctangents.
    std::vector<Expr> all() const;
};
std::optional<QuadraticShare> linear_over_quadratic_terms(Context& ctx, const Expr& x, const Rational& r1,
                                                              const Rational& r0, const Rational& alpha,
                                                              const Rational& beta, const Rational& gamma);

// d factored over the rationals; every factor linear (a residue times
// log(x − r)) or quadratic with a negative discriminant (its partial fraction
// by extended Euclid, as a logarithm and an arctangent). Gives up on a factor
// of another degree, a quadratic with a discriminant >= 0, a constant factor
// in the list, a repeated factor, or any Error inside.
std::optional<Expr> log_part_per_factor(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                        const std::string& var);

// A constant numerator over a d whose roots are distinct integers within
// ±bound, bound = |numerator of d's constant term| + 10 kept within [30, 1000]:
// the sum of c_t·log(x − t) in ascending order of t. Nothing otherwise (the
// Errors of the root search are caught).
std::optional<Expr> log_part_integer_roots(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                           const std::string& var);

// deg d = 2, deg a <= 1: (p x + q)/(x² + b x + c) by the textbook formulas,
// an arctangent for a negative discriminant and two logarithms for a positive
// one; nothing for a zero discriminant (a double root) or deg a >= 2.
std::optional<Expr> log_part_quadratic(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                       const std::string& var);

// d = d4·x⁴ + d0 with d4, d0 > 0 and a = n1·x or a = n3·x³ (u = x²):
// (n1/(2d4))·atan(x²/√c)/√c or (n3/(4d4))·log(x⁴ + c), c = d0/d4.
std::optional<Expr> log_part_quartic(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                     const std::string& var);

// d with at least two irreducible factors over the rationals, each of degree
// 2: the partial fraction of each integrated by linear_over_quadratic_terms.
// All or nothing: a factor of another degree, a repeated or double-root
// factor, no term at all, or any Error inside gives nothing.
std::optional<Expr> log_part_quadratic_factors(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                               const std::string& var);

}  // namespace tovalix

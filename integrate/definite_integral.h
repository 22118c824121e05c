// definite_integral: known closed forms first, then the checked antiderivative between the bounds, split at singular points.
#pragma once

#include <string>

#include "calculus/infinity.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The outcome of a definite integral. Three kinds:
//   a value         ok, value finite (divergent false);
//   divergence to +inf or -inf
//                   ok, value the marker +inf or -inf (make_signed_infinity), divergent;
//   divergence without a sign
//                   !ok, divergent, principal_value set when the Cauchy
//                   principal value at the interior singular points exists;
//   failure         !ok, !divergent, method says why.
// `antiderivative` is the integrand when a known closed form answered, the
// antiderivative used otherwise, a non-elementary verdict's form, or empty.
struct DefiniteIntegralResult {
    bool ok = false;
    Expr value;
    Expr antiderivative;
    std::string method;
    bool divergent = false;
    Expr principal_value;
};

// The point a bound stands for: the Symbols "infinity", "infty", "Infinity",
// "inf", "Inf" are +inf; the product of the number -1 and one of them is
// -inf; anything else is a finite point. The one reading of infinite bounds
// shared by the driver and the matcher.
LimitPoint integration_bound_point(const Expr& bound);

// The integral of f in var from a to b.
//
// Order: an empty range (a equal to b) is 0; a reversed range (a > b as
// numbers, or a = +inf, or b = -inf) is minus the integral from b to a. Then
// match_known_definite_integral ("known definite integral (special
// function)"). Then the antiderivative F from integrate_basic (integrate_risch
// for a verdict, "non-elementary: ..." or "no elementary antiderivative
// found"), which must pass the antiderivative check; every log(u) in it is
// read as log(abs(u)), the real antiderivative where u < 0. The range is cut
// at the points where f is singular or F may jump (find_singular_points); on
// each piece the integral is the one-sided limits of F at its ends (limits at
// infinite ends, plain values at regular finite ends): "Newton-Leibniz
// formula" when no limit was needed, "Newton-Leibniz (limit-corrected)" with
// finite splits or singular ends, "improper integral (via limit)" with an
// infinite bound. A piece whose end value is infinite diverges; the integral
// diverges to +inf or -inf when every divergent piece does so in the same
// direction ("divergent integral"), and otherwise has no value; then the
// principal value lim_{eps->0+} of the integral with (p - eps, p + eps) cut
// out at every interior point p is reported when it exists.
// With bounds holding free symbols only a range free of singular points on
// the whole line is integrated. A finite value over constant bounds is
// compared with quadrature_double_exponential, where that converges; a
// disagreement refuses the value ("the value found disagrees with numeric
// integration"). Errors of the deadline and of the parser pass; the rest
// become failures with their message in `method`.
DefiniteIntegralResult definite_integral(Context& ctx, const Expr& f, const std::string& var, const Expr& a,
                                         const Expr& b);

}  // namespace tovalix

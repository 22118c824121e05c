// The Risch differential equation of the exponential case: U' + a·U = R for ∫R(x)·e^(ax).
#pragma once

#include <string>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"
#include "poly/rational_function.h"

namespace tovalix {

// ∫R(x)·exp(u) for a rational function R = N/D of var (reduced, D monic) and
// exp(u) with u = a·x, a a nonzero rational: looks for U = P/D, P a
// polynomial, with U' + a·U = R, i.e. D·P' + (a·D − D')·P = N·D. No other
// rational U exists: a pole of order k of U gives one of order k + 1 in U',
// so U's denominator divides D, and a ≠ 0 makes deg P = deg N. The
// coefficients of P follow exactly from the top degree down (the leading
// coefficient of a·D − D' is a·lc D ≠ 0); the equations below deg D decide.
//  - a solution: {ok, normalize_integral(P/D·exp(u)), "Risch DE: ∫R(x)·e^(ax)
//    = U(x)·e^(ax)"};
//  - none: the verdict {!ok, f, "∫R(x)·e^(ax) is non-elementary (Risch DE
//    insoluble)", non_elementary};
//  - (deg N + 1)·(deg D + 1) above the Context's max_expand_terms: the
//    failure {!ok, f, "Risch DE: degree beyond the limit", !non_elementary}.
// E is the factor exp(u), f the whole integrand.
IntegrationResult solve_exp_risch_equation(Context& ctx, const std::string& var, const Rational& a,
                                           const RationalFunction& R, const Expr& E, const Expr& f);

}  // namespace tovalix

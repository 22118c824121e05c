// Two independent solutions of a homogeneous second-order linear equation, each checked against it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// y1*Int(w/y1^2): a second solution by reduction of order, where w =
// exp(-Int(a1/a2)) is the Wronskian of the equation up to a constant factor.
// The integral stays unevaluated (Int(g, x)) when the integrator finds none
// or meets its limits. Other errors of the integrator and the simplifier pass.
Expr reduction_of_order(Context& ctx, const Expr& y1, const Expr& w, const std::string& x);

// exp(sign*Int(p)/2), simplified: for a rational p the polynomial part is
// integrated exactly and every simple pole c/(x - a) at a rational point
// becomes the power (x - a)^(sign*c/2); otherwise the integrator is asked and
// an integral it cannot do stays as Int(p, x) in the exponent. sign is +1 or
// -1. Errors of the simplifier pass.
Expr exp_half_integral(Context& ctx, const Expr& p, const std::string& x, int sign);

// Of the candidate solutions of a2*y'' + a1*y' + a0*y = 0 (coeffs = {a0,
// a1, a2}): the first that the verifier accepts, and a later one that it
// accepts and whose Wronskian with the first is not zero at some real point
// (seeded random points). When no candidate supplies the second, it is made
// by reduction of order from the first and checked in turn. Nothing when no
// candidate passes or no independent, checked second solution is found.
// The verifier never throws; errors of reduction of order pass.
std::optional<std::pair<Expr, Expr>> checked_basis(Context& ctx, const std::vector<Expr>& coeffs,
                                                   const std::vector<Expr>& candidates, const std::string& x);

// C1*y1 + C2*y2 in the form answers are shown in: exponentials merged, the
// factors both share in front, factors free of x left out (C1 and C2 take
// them): exp(x^2/2)*(C1 + C2*Erf(x)) for exp(x^2/2) and
// sqrt(pi)/2*exp(x^2/2)*Erf(x).
Expr general_solution_from_basis(Context& ctx, const Expr& y1, const Expr& y2, const std::string& x);

}  // namespace tovalix

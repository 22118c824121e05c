// The type of a linear second-order PDE in two variables: hyperbolic, parabolic or elliptic.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "simplify/assumptions.h"

namespace tovalix {

// The type of a·u_xx + b·u_xy + c·u_yy + (lower terms) = 0 from the sign of
// D = b² - 4ac: "hyperbolic" (D > 0), "parabolic" (D = 0) or "elliptic"
// (D < 0). Numbers are judged exactly. Otherwise D is expanded and
// simplified (1000 terms at most); a number is judged exactly, and an
// expression by sign_under_assumptions under the facts (its symbols real;
// exp(x), cosh(x), 2 + sin(x) and the like bounded). A D seen to take two
// signs at integer points of its symbols has no one type: Error 200 "type
// depends on the region: " followed by D (a = y, b = 0, c = 1 gives "-4*y";
// a = k with nothing known of k gives "-4*k"). A D whose sign is neither
// proved nor seen to change: Error 400 "the sign of the discriminant <D>
// could not be decided". x and y name the independent variables; the answer
// does not depend on them. Errors: 300 "expansion term limit exceeded";
// those of the simplifier.
std::string classify_pde_second_order(Context& ctx, const Expr& a, const Expr& b, const Expr& c, const std::string& x,
                                      const std::string& y, const Assumptions& facts = Assumptions());

}  // namespace tovalix

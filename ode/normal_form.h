// The normal form u'' = r*u of a second-order linear equation and its Euler-type potentials c/(x + b)^2.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// a2*y'' + a1*y' + a0*y = 0 with y = u*exp(-Int(p)/2) becomes u'' = r*u.
struct OdeNormalForm {
    Expr p;  // a1/a2, unsimplified
    Expr q;  // a0/a2, unsimplified
    Expr r;  // p^2/4 + p'/2 - q, simplified (canonical, collected, not expanded)
};

// Errors of the simplifier and the differentiator pass.
OdeNormalForm ode_normal_form(Context& ctx, const Expr& a2, const Expr& a1, const Expr& a0, const std::string& x);

// r = c*B^e with a rational c and e = -1 or -2: a power, or a product of
// numbers and such powers (the last power counts). Nothing otherwise.
struct EulerTypeShape {
    Rational c;
    Expr base;
    int exponent = -2;
};
std::optional<EulerTypeShape> euler_type_shape(const Expr& r);

// The chain's step for a2*y'' + a1*y' + a0*y = 0 whose normal form has the
// single double pole r = c/(x + b)^2 (b a number; the base may carry a
// number factor, (2*(x + 1))^-2): u = (x + b)^m with m(m - 1) = c, both
// roots, or (x + b)^m*log(x + b) for the double root; y = u*exp(-Int(p)/2).
// Both solutions are checked against the equation and must be independent;
// the answer is C1*y1 + C2*y2, description "Kovacic (Euler-type): y'' =
// c/(x−a)²·y, c = <c>". Declines for a non-zero right-hand side, any other
// potential and c < -1/4.
ODEResult solve_ode_euler_type_potential(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                         const std::string& x);

}  // namespace tovalix

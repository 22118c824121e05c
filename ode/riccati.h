// Riccati equations y' = P*y^2 + Q*y + R: constant coefficients, the Euler type, and through a linear second-order equation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/first_order_equation.h"
#include "ode/ode_result.h"

namespace tovalix {

// y' = a*y^2 + b*y + c with numbers a != 0, b, c, by the discriminant
// D = b^2 - 4ac: D > 0 "Riccati (constant coefficients, distinct roots)",
// y = r1 + 1/(C*exp(-sqrt(D)*x) - a/sqrt(D)); D = 0 "Riccati (constant
// coefficients, double root)", y = -b/(2a) + 1/(C - a*x); D < 0 with b = 0
// "Riccati (a·y² + c, tan)", y = sqrt(c/a)*tan(sqrt(a*c)*(x + C)) (negated
// for a < 0). The equilibrium family is y = C (the roots of the quadratic).
// None otherwise.
std::optional<ODEResult> solve_riccati_constant(Context& ctx, const FirstOrderEquation& eq);

// y' = c2*y^2 + c1*y/x + c0/x^2 with rational c2 != 0, c1, c0: u = x*y is
// separable, and for two distinct real roots r1, r2 of
// c2*u^2 + (c1 + 1)*u + c0, y = (r1 - r2*C*x^s)/((1 - C*x^s)*x) with
// s = sqrt((c1 + 1)^2 - 4*c2*c0), described "Riccati (Euler-type, u =
// x·y)". None for any other form: a coefficient with a symbol other than x,
// no y^2 term, a double or complex pair of roots.
std::optional<ODEResult> solve_riccati_euler_type(Context& ctx, const FirstOrderEquation& eq);

// y' = P*y^2 + Q*y + R with P not 0 and a coefficient that depends on x,
// in this order: a*y^2 - (2/x)*y + c with numbers a > 0, c != 0 in closed
// form (method "Riccati (tan/tanh subcase)"); a polynomial particular
// solution y1 when P, Q, R are polynomials ("Riccati (polynomial particular
// solution)", y1 + 1/u by solve_ode_riccati_known_solution); the linear
// u'' - (Q + P'/P)*u' + P*R*u = 0 solved by the automatic linear solver and
// y = -u'/(P*u) with its constants C1 = 1, C2 = C ("Riccati via linear
// 2nd-order (y = −u'/(P·u))"). None when no route answers. The answers are
// not checked here.
std::optional<ODEResult> solve_riccati_variable(Context& ctx, const FirstOrderEquation& eq);

// A polynomial y1 with rational coefficients solving y' = P*y^2 + Q*y + R
// for polynomial P (not 0), Q, R given by their coefficients (lowest
// degree first): the degrees up to that of the coefficients, the leading
// coefficient of y1 from the quadratic of the top degree, the others in
// turn from linear equations. Nothing when there is none of that kind.
std::optional<std::vector<Rational>> riccati_polynomial_solution(const std::vector<Rational>& P,
                                                                 const std::vector<Rational>& Q,
                                                                 const std::vector<Rational>& R);

// y' = P*y^2 + Q*y + R with y1 a particular solution: y = y1 + 1/u where
// u' + (Q + 2*P*y1)*u = -P (solve_ode_first_order_linear). Method "Riccati
// reduction to linear" in every outcome; description "Riccati ODE solved
// via y = y1 + 1/u substitution", or unsolved: "Riccati requires a known
// particular solution y1" (empty y1), "Riccati: y1 does not solve the
// equation" (y1' = P*y1^2 + Q*y1 + R fails or cannot be confirmed),
// "Riccati: failed to solve transformed linear ODE". R is read for the
// check of y1 only.
ODEResult solve_ode_riccati_known_solution(Context& ctx, const Expr& P, const Expr& Q, const Expr& R, const Expr& y1,
                                           const std::string& var);

}  // namespace tovalix

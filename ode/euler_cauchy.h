// Euler–Cauchy equations a*x^2*y'' + b*x*y' + c*y = 0: exact indicial roots, solutions in powers of x.
#pragma once

#include <string>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// The three shapes of the general solution, by the discriminant of the
// indicial equation.
enum class IndicialRoots { distinct_real, double_root, complex_pair };

struct EulerCauchySolution {
    Expr solution;
    IndicialRoots roots;
};

// The general solution, with the free constants C1 and C2, of the
// homogeneous equation whose indicial equation is p*m^2 + q*m + r = 0
// (p != 0), written with exact roots:
//   D = q^2 - 4pr > 0: C1*x^m1 + C2*x^m2, m = -q/(2p) +- sqrt(D/(4p^2)),
//     the root a number when D/(4p^2) is a square, else sqrt(...);
//   D = 0: x^m*(C1 + C2*log(x)), m = -q/(2p);
//   D < 0: x^a*(C1*cos(b*log(x)) + C2*sin(b*log(x))), a = -q/(2p),
//     b = sqrt(-D/(4p^2)).
// Powers of x rather than exp(m*log(x)): they stay real for x < 0 where
// the exponents are integers. Not simplified beyond the builders; not
// checked (the callers check).
EulerCauchySolution euler_cauchy_general_solution(Context& ctx, const Rational& p, const Rational& q,
                                                  const Rational& r, const std::string& x);

// a*x^2*y'' + b*x*y' + c*y = 0 for number nodes a, b, c: the indicial
// equation a*m^2 + (b - a)*m + c = 0 solved exactly (irrational roots as
// square roots, never rounded). Method "Euler-Cauchy indicial equation" in
// every outcome; descriptions "Euler-Cauchy: two distinct real indicial
// roots", "Euler-Cauchy: double indicial root", "Euler-Cauchy: complex
// conjugate indicial roots". Refused (solved false) when a coefficient is
// not a number or a is 0: "Euler-Cauchy requires numeric coefficients" (with
// "and a non-zero a" for the latter). Not checked here.
ODEResult solve_ode_euler_cauchy(Context& ctx, const Expr& a, const Expr& b, const Expr& c, const std::string& x);

// a2*y'' + a1*y' + a0*y = rhs. Three numbers go to
// solve_ode_constant_coefficients({a0, a1, a2}, rhs), whose record is
// returned as it is. Otherwise coefficients in the proportion
// k2*x^2 : k1*x : k0 after division by a common power of x (a coefficient 0
// fits any power): x^2*y'' + x*y' - y = 0 as well as y'' + y'/x + y/x^2 = 0.
// Answers the homogeneous equation with euler_cauchy_general_solution of
// k2*m^2 + (k1 - k2)*m + k0 = 0, method empty, descriptions "Cauchy–Euler
// (real distinct roots)", "Cauchy–Euler (double root)", "Cauchy–Euler
// (complex roots)". Unsolved, with no solution and the reason, for any other
// shape ("not a Cauchy–Euler equation"), k2 = 0, and a right-hand side other
// than 0 ("Cauchy–Euler: only the homogeneous equation is solved"). Not
// checked here: the solver chain checks every answer.
// Errors of the simplifier and the builders pass.
ODEResult solve_ode_second_order_linear(Context& ctx, const Expr& a2, const Expr& a1, const Expr& a0,
                                        const Expr& rhs, const std::string& x);

}  // namespace tovalix

// Recognisers of named second-order equations in the solver chain: Euler–Cauchy and Bessel, Airy, Bessel-power, Hermite.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// Each step takes the coefficients {a0, a1, a2} of a2*y'' + a1*y' + a0*y =
// rhs and the variable's name. It either answers with the general solution
// (free constants C1 and C2, both basis solutions) or declines with
// `solved` false, no solution and its reason in `description`; the chain
// then goes on. No step checks its own answer: the chain checks every answer
// against the whole equation and refuses one that fails. Errors of the
// builders and the simplifier pass.

// 1. The Cauchy–Euler equations of solve_ode_second_order_linear (every
//    proportion k2*x^2 : k1*x : k0 up to a common power of x; irrational
//    and complex indicial roots through square roots).
// 2. Otherwise, for a2 = c*x^2 (c a non-zero number), a1 = b1*x (or 0) and
//    a0 = k2*x^2 + k0, rhs 0: Bessel's equation, y = x^(-alpha)*(C1*J_nu(t)
//    + C2*Y_nu(t)) with alpha = (b1/c - 1)/2, nu = sqrt(alpha^2 - k0/c),
//    t = sqrt(k2/c)*x; method "Bessel", description "Bessel ODE: y =
//    x^{−α}(C1·J_ν + C2·Y_ν), α = <alpha>, ν = <nu>". Declined when nu^2 < 0
//    or k2/c < 0 (modified or imaginary-order Bessel functions).
ODEResult solve_ode_euler_cauchy_bessel(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                        const std::string& x);

// Tried in this order, for rhs 0:
// - Airy: y'' + k*x*y = 0 (a2 = 1, a1 = 0, a0 = k*x, k != 0):
//   C1*AiryAi(t) + C2*AiryBi(t), t = (-k)^(1/3)*x with the real cube root;
//   method "Airy".
// - Bessel-power: y'' + p*y' + q*y = 0 with a2 = 1, p = b or p = b*x
//   (numbers b), and q - p^2/4 - p'/2 = c*x^k with c > 0, k >= 1:
//   y = e^(-Int(p)/2)*sqrt(x)*(C1*J_nu(z) + C2*Y_nu(z)), nu = 1/(k + 2),
//   z = 2*sqrt(c)*x^((k + 2)/2)/(k + 2); method "Bessel-power (parabolic)".
// - Hermite: A*y'' - 2A*x*y' + 2nA*y = 0, A a non-zero number, integer
//   0 <= n <= 12: C1*H_n(x) + C2*y2 with y2 = Erfi(x) for n = 0, else
//   (sqrt(pi)/2)*H_n(x)*Erfi(x) - exp(x^2)*P(x), P the polynomial of degree
//   n - 1 with P'' + 2x*P' + (2n + 2)*P = 2*H_n'; method "Hermite (H_n)".
ODEResult solve_ode_airy_bessel_power_hermite(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                              const std::string& x);

}  // namespace tovalix

// Second-order equations with polynomial solutions: Hermite, Laguerre, Legendre, Chebyshev, Gauss hypergeometric.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// Largest degree n of the Hermite, Laguerre, Legendre and Chebyshev
// polynomials written out here.
inline constexpr long kMaxOrthogonalDegree = 12;

// The steps below take {a0, a1, a2} of a2*y'' + a1*y' + a0*y = rhs and
// answer only rhs = 0. Each answer is the general solution C1*y1 + C2*y2
// with y2 independent of y1: a closed form where one is known, else by
// reduction of order y2 = y1*Int(exp(-Int(a1/a2))/y1^2) (the integral left
// unevaluated when the integrator finds none). A step that does not apply
// declines (solved false, no solution, the reason in `description`). No
// step checks its answer: the solver chain does. Errors of the builders
// and the simplifier pass.

// A*y'' - 2A*x*y' + 2nA*y = 0 (A a non-zero number, 0 <= n <= 12):
// C1*H_n(x) + C2*y2, y2 = Erfi(x) for n = 0, else
// (sqrt(pi)/2)*H_n(x)*Erfi(x) - exp(x^2)*P(x) with the polynomial P of
// degree n - 1 solving P'' + 2x*P' + (2n + 2)*P = 2*H_n'. Method "Hermite
// (H_n)", description "Hermite ODE: y = C1·H_<n>(<x>) + C2·y2".
ODEResult solve_ode_hermite(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x);

// x*y'' + (1 - x)*y' + n*y = 0 (0 <= n <= 12): C1*L_n(x) + C2*L_n(x)*
// Int(exp(x)/(x*L_n(x)^2)); method "Laguerre (L_n)", description
// "Laguerre ODE: y = C1·L_<n>(<x>) + C2·y2".
ODEResult solve_ode_laguerre(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x);

// (1 - x^2)*y'' - 2x*y' + n(n + 1)*y = 0: C1*P_n(x) + C2*Q_n(x), with
// Q_n = P_n*log((1 + x)/(1 - x))/2 - sum_{k=1..n} P_{k-1}*P_{n-k}/k;
// method "Legendre (P_n)". (1 - x^2)*y'' - x*y' + n^2*y = 0: C1*T_n(x) +
// C2*sqrt(1 - x^2)*U_{n-1}(x) (asin(x) for n = 0); method "Chebyshev
// (T_n)". 0 <= n <= 12. Declined ("Legendre ODE detected", "Hypergeometric
// ODE detected" with the reason) for other shapes and degrees.
ODEResult solve_ode_legendre_chebyshev(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                       const std::string& x);

// x(1 - x)*y'' + (g - (a + b + 1)*x)*y' - a*b*y = 0 with rational a, b, g:
// C1*2F1(a, b; g; x) + C2*y2, y2 = x^(1-g)*2F1(a-g+1, b-g+1; 2-g; x) when g
// is not an integer, by reduction of order when it is a positive integer;
// declined for g in {0, -1, -2, ...}, where 2F1(a, b; g; x) is not defined,
// and when a, b are irrational. A 2F1 that is a binomial series ((1-x)^(-a)
// for b = g) or terminates is written out. Method "Hypergeometric 2F1",
// description "2F1 ODE: y = C1·2F1(a, b; g; <x>) + C2·y2". The first
// equation of the process that reaches the answer writes the one trace line
// "PI CALLED text=0" to standard error.
ODEResult solve_ode_hypergeometric(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                   const std::string& x);

}  // namespace tovalix

// Closed-form solutions of simple PDEs in two variables: the wave equation by d'Alembert's formula,
// constant-coefficient first-order equations by characteristics.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The answer of solve_quasilinear_pde. The equation was solved exactly when
// solution is not empty; description says which outcome:
//   "Constant-coefficient quasilinear PDE solved by characteristics"
//   "Non-constant quasilinear PDE: requires symbolic ODE integration"
//   "Degenerate PDE: all coefficients zero"
struct QuasilinearPDEResult {
    std::string method = "quasilinear";
    Expr solution;
    // The characteristic invariant ξ as the only entry when solved.
    std::vector<Expr> characteristics;
    std::string description;
};

// u(x, t) with u_tt = c²·u_xx, u(x, 0) = f(x), u_t(x, 0) = g(x):
//   u = (f(x + c·t) + f(x - c·t))/2 + (G(x + c·t) - G(x - c·t))/(2·c),
// G an antiderivative of g (integrate_basic in the variable "_s", accepted
// only when check_antiderivative confirms it). When g has no confirmed
// antiderivative the velocity term is the symbol "_Integral_dAlembert"
// (the integral of g from x - c·t to x + c·t) divided by 2·c. The result is
// canonically simplified. Errors: 200 "wave speed must not be zero" for a c
// that simplifies to 0; 100 for an empty name; those of the simplifier.
Expr solve_wave_dalembert(Context& ctx, const Expr& f, const Expr& g, const Expr& c, const std::string& x,
                          const std::string& t);

// a·u_x + b·u_y = c for numbers a, b, c by characteristics:
//   u = p + F_char·ξ, p = (c/a)·x (a != 0) or (c/b)·y, and the invariant
//   ξ = b·x - a·y (a, b != 0), y (b = 0) or x (a = 0), which is constant
//   along dx/a = dy/b; the product F_char·ξ stands for an arbitrary function
//   F_char of ξ.
// Coefficients that are not numbers, and a = b = 0, are reported in the
// record; u names the sought function and plays no further part. Errors: 100
// for an empty name when the coefficients are numbers.
QuasilinearPDEResult solve_quasilinear_pde(Context& ctx, const Expr& a, const Expr& b, const Expr& c,
                                           const std::string& x, const std::string& y, const std::string& u);

// Stands in for a Fourier-series solution: the symbol "_FourierSeries" when
// more than four terms are given, else the empty handle. The first argument
// is not read.
Expr fourier_series_placeholder(Context& ctx, const Expr& unused, const std::vector<Expr>& terms);

}  // namespace tovalix

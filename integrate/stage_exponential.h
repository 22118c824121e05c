// The strategies of the transcendental stage for products with a factor exp(u), and sums of
// rational multiples of exponentials gathered for the Risch differential equation.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"

namespace tovalix {

// For one factor E = exp(u) of the product f (rest = the other factors), the
// first of these that applies:
//  a. rest = c·u', c free of x: c·E, "∫exp(f)·f' = exp(f)";
//  b. rest a polynomial P, u = a·x (a number times x): e^(ax)·Q with
//     Q = Σ (−1)^k P^(k)/a^(k+1), "∫P(x)·e^(ax) = e^(ax)·Q(x)";
//  c. u = a·x (or x) and rest = c/x (numbers and x^-1, or (k·x)^-1): the
//     verdict c·Ei(a·x), "∫e^(a·x)/x dx = Ei(a·x) (exponential integral)";
//  d. u = a·x + b and rest a rational function of x: the Risch differential
//     equation (stage_risch_de.h), whose answer is final;
//  e. u = x² and every other factor a number: the verdict with the
//     integrand, "∫exp(x²)dx is non-elementary (Gaussian integral)";
//  f. f = exp(a·x)·sin(b·x) or ·cos(b·x) (two factors, either order):
//     e^(ax)·(a·sin − b·cos)/(a² + b²), "∫e^(ax)·sin(bx) executed", or
//     e^(ax)·(a·cos + b·sin)/(a² + b²), "∫e^(ax)·cos(bx) executed".
// Nothing when none applies. Errors of differentiation and conversion pass.
std::optional<IntegrationResult> integrate_exp_factor(Context& ctx, const Expr& f, const std::string& var,
                                                      const Expr& E);

// A sum whose terms are each R_i(x)·exp(u_i) (u_i linear in x, R_i rational,
// R_i = the term itself when it has no exp factor and is rational): the terms
// with the same u gathered into one R(x)·exp(u) and each group solved by the
// Risch differential equation (the rational group by integrate_risch). So
// e^x/x − e^x/x², whose terms alone are non-elementary, is e^x/x. Nothing when
// a term has another shape or a group has no elementary integral: a verdict on
// a group is no verdict on the sum here.
std::optional<IntegrationResult> integrate_exp_sum(Context& ctx, const Expr& f, const std::string& var);

}  // namespace tovalix

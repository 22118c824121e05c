// Numeric ODEs: fixed-step classical Runge-Kutta in BigFloat, the initial-value driver and shooting for two-point problems.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

struct NumericOdeResult {
    bool solved = false;
    std::vector<BigFloat> abscissae;          // x0, then one per step
    std::vector<std::vector<BigFloat>> values;  // the state at each abscissa, in the order of names
    std::vector<std::string> names;
    std::string message;        // the method on success, else the reason
    std::size_t integrations = 0;  // complete integrations run (shooting: residuals and the final one)
};

// The largest number of steps of one integration (every step keeps its
// point), and of integrations of one shooting solve.
inline constexpr std::size_t kMaxOdeSteps = 1000000;
inline constexpr std::size_t kMaxShootingIntegrations = 20000;

// y_i' = f_i(x, y) from x0 to x1 in `steps` equal steps of the classical
// fourth-order Runge-Kutta method, every operation rounded at `precision`
// bits (the right-hand sides compiled once into MPFR programs). Each step is
// checked against two steps of half its size: where they differ by more
// than 1e-6*(1 + |y|) the step is taken in halves, each checked in turn,
// down to a 2^-30-th of the step, adding at most 100000 steps in all to one
// integration. Message "RK4 integration" on success.
// Never throws; failures, with the points completed before them:
//   "numeric system: mismatched sizes or zero steps" (no f, names or y0 of
//   another length than f, zero steps);
//   "numeric system: <n> steps exceed the limit of <kMaxOdeSteps>";
//   "numeric system: the name <n> stands for a constant; rename it" (a
//   variable or state named pi, e, E, ..., which the evaluator reads as
//   the constant);
//   "numeric integration failed: " and the reason (an unbound symbol, an
//   unknown function, a right-hand side or a solution that is not finite,
//   "the step at x = <x> cannot meet its error estimate even as short as
//   <h> ..." where the halving gives out, as at a pole or on steps far too
//   long, "the steps near x = <x> would need more than 100000 halvings in
//   all ..." where the steps asked are far too long for the solution, "the solution overflows: it passes the largest double ..."
//   (the points are handed back as doubles), the wall-clock limit).
NumericOdeResult rk4_integrate_system(Context& ctx, const std::vector<Expr>& f, const std::string& x,
                                      const std::vector<std::string>& names, const std::vector<BigFloat>& y0,
                                      const BigFloat& x0, const BigFloat& x1, std::size_t steps,
                                      std::size_t precision);

// y' = f(x, y), y(x0) = y0, integrated from x0 to x1 (rk4_integrate_system).
NumericOdeResult solve_ivp_rk4(Context& ctx, const Expr& f, const std::string& x, const std::string& y,
                               const BigFloat& x0, const BigFloat& y0, const BigFloat& x1, std::size_t steps,
                               std::size_t precision);

// y'' = f(x, y, y'), y(a) = alpha, y(b) = beta by shooting on s = y'(a): the
// residual F(s) = y(b) - beta of an integration from (alpha, s); a bracket
// from s_lo, s_hi, else a scan of the slopes -1e6, -1e6 + 1, ..., 1e6 (at
// most kMaxShootingIntegrations integrations in all, and the wall-clock
// limit); then bisection to a relative 1e-12 in s. The answer holds only
// when the final integration meets |y(b) - beta| <= 1e-8*(1 + |beta|).
// f names the first derivative by the symbol y + "'". Message "shooting
// method (BVP)" on success; failures: a failed integration's own message,
// "shooting: the boundary points are equal", "shooting: no slope sign change
// found in search range" (with the number of integrations when the cap
// stopped the scan), "shooting: y(b) misses beta by <d>, beyond the
// tolerance <t>". Never throws.
NumericOdeResult solve_bvp_shooting(Context& ctx, const Expr& f, const std::string& x, const std::string& y,
                                    const BigFloat& a, const BigFloat& alpha, const BigFloat& b, const BigFloat& beta,
                                    const BigFloat& s_lo, const BigFloat& s_hi, std::size_t steps,
                                    std::size_t precision);

}  // namespace tovalix

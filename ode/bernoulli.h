// Bernoulli equations y' + P*y = Q*y^n, linear in u = y^(1 - n).
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// y' = F read as y' = U*y + V*y^n: every term of F holds y as a single
// factor y or y^k (k >= 1), the linear terms sum to U (not 0), the others
// share one exponent n >= 2 and sum to V (not 0), as F is written or
// multiplied out (y*(1 - y)). Nothing otherwise.
struct BernoulliForm {
    Expr U;
    Expr V;
    long n = 0;
};
std::optional<BernoulliForm> bernoulli_form(Context& ctx, const Expr& F);

// y' + P*y = Q*y^n for a number n other than 0 and 1: u = y^(1-n) solves
// u' + (1-n)*P*u = (1-n)*Q (solve_ode_first_order_linear), and y is the
// principal power u^(1/(1-n)), followed by its negative when 1 - n is even
// (n = 3: y = ±u^(-1/2)) and by the real branch -(-u)^(1/(1-n)) when it is
// odd (n = 4: y = -(-u)^(-1/3)); the equilibrium family y = C (y = 0 is a
// solution for n > 0, lost by the division by y^n). Method "Bernoulli substitution" in every
// outcome; description "Bernoulli ODE solved via u = y^(1-n) substitution",
// or unsolved with "Bernoulli exponent n must be a constant", "Bernoulli
// equation degenerates to linear (n=0 or n=1)", "Bernoulli: failed to solve
// transformed linear ODE for u". Not checked here. Errors of the linear
// solver and the simplifier pass.
ODEResult solve_ode_bernoulli(Context& ctx, const Expr& P, const Expr& Q, const Expr& n, const std::string& var);

}  // namespace tovalix

// Special values of Beta, Polygamma, dilog/Polylog and the Airy functions.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Beta(1/2, 1/2) = Pi, Beta(1, 1) = 1, every other Beta(a, b) =
// Gamma(a) Gamma(b) Gamma(a + b)^-1.
Expr simplify_pass_beta(Context& ctx, const Expr& e);

// Polygamma(0 or 1, 1 or 1/2) in eulergamma(), log(2) and Pi.
Expr simplify_pass_polygamma(Context& ctx, const Expr& e);

// dilog(+-1), Polylog(1, x) = -log(1 - x), Polylog(0, x) = x/(1 - x) for a
// non-numeric x, Polylog(2, +-1).
Expr simplify_pass_polylog(Context& ctx, const Expr& e);

// AiryAi(0) = 1/(3^(2/3) Gamma(2/3)), AiryBi(0) = 1/(3^(1/6) Gamma(2/3)).
Expr simplify_pass_airy(Context& ctx, const Expr& e);

}  // namespace tovalix

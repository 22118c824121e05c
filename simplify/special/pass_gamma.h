// Special values of Gamma, Zeta, Erf/Erfc and the step functions Heaviside, Sign and Dirac.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Largest |k| for which Gamma(k + 1/2) is rewritten to r*sqrt(Pi); beyond it
// the call stays (the exact factor grows without bound).
inline constexpr long kGammaHalfIntegerMaxIndex = 2000;

// Gamma(1) = 1, Gamma(n) = (n-1)! for integers 2..20, Gamma(k + 1/2) =
// r*sqrt(Pi), Gamma(1 + y) = y*Gamma(y). Other calls stay.
Expr simplify_pass_gamma(Context& ctx, const Expr& e);

// Erf(0) = 0, Erfc(0) = 1.
Expr simplify_pass_erf(Context& ctx, const Expr& e);

// Zeta(0) = -1/2, Zeta(2k) = r*Pi^(2k) for k = 1..5, Zeta(-1..-5).
Expr simplify_pass_zeta(Context& ctx, const Expr& e);

// Heaviside, Sign and Dirac at numbers (Dirac(0) stays).
Expr simplify_pass_step_functions(Context& ctx, const Expr& e);

}  // namespace tovalix

// Variation of parameters for linear equations with constant coefficients and any forcing.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// The general solution sum C_k*y_k + sum u_k*y_k of sum a_k*y^(k) = f with
// numeric coefficients (a_n not zero), method "variation of parameters":
// y_1 ... y_n the exact basis of ode/constant_coefficients.h, W their
// Wronskian, u_k' = (f/a_n)*W_k/W with W_k the Wronskian whose column k is
// replaced by (0, ..., 0, 1) (Cramer's rule). An integral that cannot be
// done stays Int(g, x). Unsolved, with the reason, for coefficients that are
// not numbers or roots without a closed form. Not checked here: the solver
// chain checks every answer. Errors of the builders pass.
ODEResult solve_ode_variation_of_parameters(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                            const std::string& x);

}  // namespace tovalix

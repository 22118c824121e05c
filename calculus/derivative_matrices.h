// Jacobian, gradient and Hessian: arrays of partial derivatives built with differentiate.
#pragma once

#include <string>
#include <vector>

#include "expr/expr.h"

namespace tovalix {

class Context;

// A matrix of expressions as its rows.
using DerivativeMatrix = std::vector<std::vector<Expr>>;

// J[i][j] = d functions[i] / d vars[j]: one row per function (an empty row for
// each function when vars is empty), one column per variable.
DerivativeMatrix jacobian_matrix(Context& ctx, const std::vector<Expr>& functions, const std::vector<std::string>& vars);

// g[j] = d f / d vars[j].
std::vector<Expr> gradient_vector(Context& ctx, const Expr& f, const std::vector<std::string>& vars);

// H[i][j] = d/d vars[j] (d f / d vars[i]): square of side vars.size(). Both
// triangles are computed, each entry in its own order of differentiation.
DerivativeMatrix hessian_matrix(Context& ctx, const Expr& f, const std::vector<std::string>& vars);

}  // namespace tovalix

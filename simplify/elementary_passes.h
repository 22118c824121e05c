// Elementary rewrite passes: square roots, logarithms, trigonometric power reduction, tan/cot/sec/csc through sin and cos.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

Expr simplify_pass_square_roots(Context& ctx, const Expr& e);
Expr simplify_pass_logarithms(Context& ctx, const Expr& e);
Expr expand_logarithms(Context& ctx, const Expr& e);
Expr simplify_pass_trig_power_reduction(Context& ctx, const Expr& e);
Expr simplify_pass_trig_to_sin_cos(Context& ctx, const Expr& e);

}  // namespace tovalix

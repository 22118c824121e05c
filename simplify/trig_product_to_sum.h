// Trigonometric product-to-sum pass and the trigonometric simplification pipeline around it.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Pairs of sin/cos factors of the top product turned into sums.
Expr simplify_pass_trig_product_to_sum(Context& ctx, const Expr& e);

// to sin/cos, expand (50000), combine, collect, canonical, product-to-sum,
// power reduction, canonical twice, collect.
Expr simplify_trig_pipeline(Context& ctx, const Expr& e);

// sin(2*x) -> 2*sin(x)*cos(x) and cos(2*x) -> cos(x)^2 - sin(x)^2 for the
// symbol x exactly (not sin(4*x), sin(2*x + 1) or sin(2*t)), through sums,
// products and powers but not into other functions' arguments: integrands of
// variation of parameters mix double and single angles of the variable.
// Returns e itself when nothing changed.
Expr expand_double_angles(Context& ctx, const Expr& x, const Expr& e);

}  // namespace tovalix

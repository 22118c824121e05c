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

}  // namespace tovalix

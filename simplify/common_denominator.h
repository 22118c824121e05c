// The common-denominator pass: a sum of fractions over one denominator when that prints shorter.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

Expr simplify_pass_common_denominator(Context& ctx, const Expr& e);

}  // namespace tovalix

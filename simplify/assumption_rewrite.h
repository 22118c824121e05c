// Rewriting and filtering of expressions under the facts of an Assumptions store.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "simplify/assumptions.h"

namespace tovalix {

// Bottom-up rebuild with three rules: sqrt(s^2) and abs(s) for a symbol s of
// known sign, s*s^-1 for a symbol known nonzero. Error 300 when the
// expression nests deeper than the Context's max_depth.
Expr simplify_with_assumptions(Context& ctx, const Expr& e, const Assumptions& facts);

// The candidates (the handles passed in, in order) that satisfy every fact
// recorded for `name`. Signs of non-rational candidates are taken from an
// MPFR evaluation at growing precision; a candidate whose sign cannot be
// decided is kept.
std::vector<Expr> filter_by_assumptions(Context& ctx, const std::vector<Expr>& candidates,
                                        const std::string& name, const Assumptions& facts);

}  // namespace tovalix

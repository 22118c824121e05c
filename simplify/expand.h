// Expansion: products distributed over sums and sums raised to natural powers multiplied out, under a term limit.
#pragma once

#include <cstddef>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The sum of the term list of e. Error 300 "expansion term limit exceeded"
// when a sum, product or power of a sum grows beyond term_limit terms (or
// when the work of one expansion outgrows what that limit allows).
Expr expand(Context& ctx, const Expr& e, std::size_t term_limit);

// The terms of the expansion of e, whose sum is expand(ctx, e, term_limit).
std::vector<Expr> expand_terms(Context& ctx, const Expr& e, std::size_t term_limit);

}  // namespace tovalix

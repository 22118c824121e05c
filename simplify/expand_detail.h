// Expansion that also reports when its result is already collected (used by expand_and_collect).
#pragma once

#include <cstddef>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// expand(ctx, e, term_limit); `collected` is set when the result is a sum of
// distinct monomials in plain symbols with one numeric coefficient each, on
// which combine_like_factors and collect_like_terms return the same node.
Expr expand_reporting_collected(Context& ctx, const Expr& e, std::size_t term_limit, bool& collected);

}  // namespace tovalix

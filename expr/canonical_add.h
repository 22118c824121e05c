// Canonical sums: flattened, numbers folded exactly, terms ordered, neighbouring t and -t cancelled.
#pragma once

#include <vector>

#include "base/source_span.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Error 100 "invalid argument in add" for an empty operand.
Expr make_add_canonical(Context& ctx, std::vector<Expr>&& operands, SourceSpan span = {});

// Puts terms (or factors) into canonical order: ascending sort key, ties
// broken by expr_less; input already in that order is left untouched.
void canonical_order(std::vector<Expr>& terms);
// The same for the n handles from first on.
void canonical_order(Expr* first, std::size_t n);

}  // namespace tovalix

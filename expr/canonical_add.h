// Canonical sums: flattened, numbers folded exactly, terms ordered, neighbouring t and -t cancelled.
#pragma once

#include <vector>

#include "base/source_span.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Error 100 "invalid argument in add" for an empty operand.
Expr make_add_canonical(Context& ctx, std::vector<Expr>&& operands, SourceSpan span = {});

}  // namespace tovalix

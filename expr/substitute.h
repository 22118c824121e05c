// Substitution of every occurrence of a target expression by a value, rebuilding canonically.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Replaces every occurrence of target (the same node, or a Symbol of the same
// name) inside expression by value and rebuilds the nodes above. Subtrees
// without an occurrence come back as the identical node. Error 100 "invalid
// expression" for an empty expression or target (both empty give value).
Expr substitute_occurrences(Context& ctx, const Expr& expression, const Expr& target, const Expr& value);

}  // namespace tovalix

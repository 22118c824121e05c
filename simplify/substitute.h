// Substitution of values for symbols, and replacement of subexpressions with a count limit.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Each walk raises Error 300 "expression nesting too deep (> N)" when the
// expression nests deeper than the Context's max_depth.

// Every Symbol named var replaced by value; untouched subtrees are the input nodes.
Expr substitute_variable(Context& ctx, const Expr& e, const std::string& var, const Expr& value);

// Every Symbol whose name is a key replaced by its value, in one walk; every node is rebuilt.
Expr substitute_symbols(Context& ctx, const Expr& e, const std::unordered_map<std::string, Expr>& values);

// Occurrences of target (structural equality) replaced by replacement; Error
// 300 "replacement limit exceeded" when more than `limit` would be replaced.
Expr replace_with_limit(Context& ctx, const Expr& e, const Expr& target, const Expr& replacement,
                        std::uint64_t limit);
Expr replace_with_limit_impl(Context& ctx, const Expr& e, const Expr& target, const Expr& replacement,
                             std::uint64_t limit, std::uint64_t& count);

}  // namespace tovalix

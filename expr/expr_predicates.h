// is_free_of_variable and free_symbol_names: which Symbols an expression contains.
#pragma once

#include <set>
#include <string>

#include "expr/expr.h"

namespace tovalix {

// For a Symbol: its name differs from var. Otherwise: no operand at any depth
// is a Symbol named var (function names are not compared; numbers are free).
bool is_free_of_variable(const Expr& e, const std::string& var);

// The names of all Symbols of e, sorted (function names are not symbols).
// Each distinct node is visited once, without recursion, so neither a deep
// nor a heavily shared expression is a problem.
std::set<std::string> free_symbol_names(const Expr& e);

}  // namespace tovalix

// is_free_of_variable: whether an expression contains no Symbol of a given name.
#pragma once

#include <string>

#include "expr/expr.h"

namespace tovalix {

// For a Symbol: its name differs from var. Otherwise: no operand at any depth
// is a Symbol named var (function names are not compared; numbers are free).
bool is_free_of_variable(const Expr& e, const std::string& var);

}  // namespace tovalix

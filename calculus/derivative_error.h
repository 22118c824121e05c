// The failure raised for a node that has no derivative rule.
#pragma once

#include "expr/expr.h"

namespace tovalix {

// Error 400 "derivative rule not implemented for " followed by the function's
// name ("asech"), or by the kind name for a node that is not a call.
[[noreturn]] void throw_no_derivative_rule(const Expr& e);

}  // namespace tovalix

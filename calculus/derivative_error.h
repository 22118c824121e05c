// The failure raised for a node that has no derivative rule.
#pragma once

#include "expr/expr.h"

namespace tovalix {

// Error 400 "derivative rule not implemented for " followed by the node's kind name.
[[noreturn]] void throw_no_derivative_rule(const Expr& e);

}  // namespace tovalix

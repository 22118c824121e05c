// SumResult: the answer of the summation routines, a closed form or the reason there is none.
#pragma once

#include <string>

#include "expr/expr.h"

namespace tovalix {

// value: the closed form when ok, else the summand unchanged; method: the
// label of the rule that answered ("geometric", "zeta even", ...) or why none
// did ("divergent", "unsupported").
struct SumResult {
    Expr value;
    bool ok = false;
    std::string method;
};

}  // namespace tovalix

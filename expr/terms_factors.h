// The terms of a sum and the factors of a product as a list, for readers that walk either one the same way.
#pragma once

#include <vector>

#include "expr/expr.h"

namespace tovalix {

// The operands of a sum, else e itself as the one term.
inline std::vector<Expr> terms_of(const Expr& e) {
    return e.is_add() ? e.operands().to_vector() : std::vector<Expr>{e};
}

// The operands of a product, else e itself as the one factor.
inline std::vector<Expr> factors_of(const Expr& e) {
    return e.is_mul() ? e.operands().to_vector() : std::vector<Expr>{e};
}

}  // namespace tovalix

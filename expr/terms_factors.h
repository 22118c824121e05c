// The terms of a sum and the factors of a product as a list, for readers that walk either one the same way,
// and the sum or product of such a list.
#pragma once

#include <utility>
#include <vector>

#include "expr/builders.h"
#include "expr/context.h"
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

// The sum of terms: 0 for none, the term itself for one.
inline Expr sum_of_terms(Context& ctx, std::vector<Expr> terms) {
    if (terms.empty()) return make_small_integer(ctx, 0);
    if (terms.size() == 1) return std::move(terms.front());
    return make_add(ctx, std::move(terms));
}

// The product of factors: 1 for none, the factor itself for one.
inline Expr product_of_factors(Context& ctx, std::vector<Expr> factors) {
    if (factors.empty()) return make_small_integer(ctx, 1);
    if (factors.size() == 1) return std::move(factors.front());
    return make_mul(ctx, std::move(factors));
}

}  // namespace tovalix

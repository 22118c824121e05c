// Collection of like terms and like factors, and expansion followed by collection.
#pragma once

#include <cstddef>
#include <utility>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// expand, then combine_like_factors, then collect_like_terms (the expand command).
Expr expand_and_collect(Context& ctx, const Expr& e, std::size_t term_limit);

// Merges equal bases (integer exponents added) in every product, bottom-up,
// and multiplies the numeric factors together.
Expr combine_like_factors(Context& ctx, const Expr& e);

// Adds the numeric coefficients of the terms of a sum that differ only in them.
Expr collect_like_terms(Context& ctx, const Expr& e);

// (numeric coefficient, rest) of a term; rest is 1 for a number.
std::pair<Rational, Expr> split_numeric_coefficient(Context& ctx, const Expr& term);

// Expansion and term collection without building the intermediate sum.
Expr expand_and_collect_terms(Context& ctx, const Expr& e, std::size_t term_limit);

}  // namespace tovalix

// Canonical products and powers: coefficients folded, powers of one base combined, numeric powers computed.
#pragma once

#include <vector>

#include "base/source_span.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Error 100 "invalid argument in mul" for an empty operand; Error 201
// "division by zero" for 0 to a negative integer power among the factors;
// Error 300 from rational_pow for oversized numeric powers.
Expr make_mul_canonical(Context& ctx, std::vector<Expr>&& operands, SourceSpan span = {});

// When the canonical product of `factors` needs nothing but ordering (at
// most one number, neither 0 nor a power of a number; no products; pairwise
// different bases, none raised to 0 or 1), brings them into the form
// make_mul_canonical gives them (a factor 1 dropped, canonical order) and
// returns true: the product is then the plain node of those factors, or the
// single factor left. Otherwise returns false and leaves them as they were.
bool order_plain_product(std::vector<Expr>& factors);

// base^exponent; base and exponent are taken over. (a^p)^q folds to
// a^(p*q) only when q is an integer or a is a positive number.
Expr make_pow_canonical(Context& ctx, Expr& base, Expr& exponent, SourceSpan span = {});

}  // namespace tovalix

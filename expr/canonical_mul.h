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

// base^exponent; base and exponent are taken over. (a^p)^q folds to
// a^(p*q) only when q is an integer or a is a positive number.
Expr make_pow_canonical(Context& ctx, Expr& base, Expr& exponent, SourceSpan span = {});

}  // namespace tovalix

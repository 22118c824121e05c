// Services of later layers (parser, canonical simplifier, polynomial gcd) that the expression layer calls through registered hooks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "expr/expr.h"

namespace tovalix {

class Context;

// parse_expression of the text layer: text -> Expr in the Context.
using ParseExpressionService = Expr (*)(Context& ctx, std::string_view text);
// canonical_simplify of the simplifier.
using CanonicalSimplifyService = Expr (*)(Context& ctx, const Expr& e);
// Reduces numerator/denominator by the monic gcd of the two read as
// univariate polynomials in var; no value when either is no polynomial in var.
using FractionCancelService = std::optional<std::pair<Expr, Expr>> (*)(Context& ctx, const Expr& numerator,
                                                                      const Expr& denominator,
                                                                      const std::string& var);

// Each layer registers its service once (null unregisters); the getters
// return null while none is registered.
void register_parse_expression_service(ParseExpressionService fn) noexcept;
void register_canonical_simplify_service(CanonicalSimplifyService fn) noexcept;
void register_fraction_cancel_service(FractionCancelService fn) noexcept;
ParseExpressionService parse_expression_service() noexcept;
CanonicalSimplifyService canonical_simplify_service() noexcept;
FractionCancelService fraction_cancel_service() noexcept;

}  // namespace tovalix

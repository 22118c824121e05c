// The one registry through which a layer reaches a service of a layer built on it.
//
// The expression layer is built before the parser and the simplifier it
// sometimes needs (Context::warm_up parses and simplifies,
// cancel_fraction_in_x needs polynomial gcds). The engine sits above the
// calculus and integration areas and calls them directly.
// Nothing here registers itself: register_library_services (engine/engine.h)
// fills the slots it can, and the plug-in calls it when it is loaded; a
// program or test that uses these services without the plug-in calls it
// itself or registers its own functions.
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
// Each setter fills its slot (null empties it); the getters return null while
// the slot is empty. The callers say what they do then: Context::warm_up does
// nothing, cancel_fraction_in_x answers Error 400.
void register_parse_expression_service(ParseExpressionService fn) noexcept;
void register_canonical_simplify_service(CanonicalSimplifyService fn) noexcept;
void register_fraction_cancel_service(FractionCancelService fn) noexcept;
ParseExpressionService parse_expression_service() noexcept;
CanonicalSimplifyService canonical_simplify_service() noexcept;
FractionCancelService fraction_cancel_service() noexcept;

}  // namespace tovalix

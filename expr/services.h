// The one registry through which a layer reaches a service of a layer built on it.
//
// The expression layer and the engine are built before the parser, the
// simplifier and the integration, series and limit code they sometimes need
// (Context::warm_up parses and simplifies, cancel_fraction_in_x needs
// polynomial gcds, the engine's integrate/taylor/limit call the later areas).
// Nothing here registers itself: register_library_services (engine/engine.h)
// fills the slots it can, and the plug-in calls it when it is loaded; a
// program or test that uses these services without the plug-in calls it
// itself or registers its own functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/rational.h"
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
// Indefinite integration: the antiderivative, or no value when no method
// succeeds (an integrate_basic result with ok clear maps to no value, whatever
// it carries in value: the engine then answers the unevaluated Int(f, x)).
using IntegrateService = std::optional<Expr> (*)(Context& ctx, const Expr& integrand, const std::string& var);
// Taylor polynomial of e in var about point up to order.
using SeriesService = Expr (*)(Context& ctx, const Expr& e, const std::string& var, const Rational& point,
                               std::uint32_t order);
// Limit of e as var tends to point.
using LimitService = Expr (*)(Context& ctx, const Expr& e, const std::string& var, const Expr& point);

// Each setter fills its slot (null empties it); the getters return null while
// the slot is empty. The callers say what they do then: Context::warm_up does
// nothing, cancel_fraction_in_x and the engine answer Error 400.
void register_parse_expression_service(ParseExpressionService fn) noexcept;
void register_canonical_simplify_service(CanonicalSimplifyService fn) noexcept;
void register_fraction_cancel_service(FractionCancelService fn) noexcept;
void register_integrate_service(IntegrateService fn) noexcept;
void register_series_service(SeriesService fn) noexcept;
void register_limit_service(LimitService fn) noexcept;
ParseExpressionService parse_expression_service() noexcept;
CanonicalSimplifyService canonical_simplify_service() noexcept;
FractionCancelService fraction_cancel_service() noexcept;
IntegrateService integrate_service() noexcept;
SeriesService series_service() noexcept;
LimitService limit_service() noexcept;

}  // namespace tovalix

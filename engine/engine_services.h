// Services of later layers (integration, series, limits) that the engine calls through registered hooks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Indefinite integration: the antiderivative, or no value when no method
// succeeds (an integrate_basic result with ok clear maps to no value, whatever
// it carries in value: the engine then answers the unevaluated Int(f, x)).
using IntegrateService = std::optional<Expr> (*)(Context& ctx, const Expr& integrand, const std::string& var);
// Taylor polynomial of e in var about point up to order.
using SeriesService = Expr (*)(Context& ctx, const Expr& e, const std::string& var, const Rational& point,
                               std::uint32_t order);
// Limit of e as var tends to point.
using LimitService = Expr (*)(Context& ctx, const Expr& e, const std::string& var, const Expr& point);

// Each subsystem registers its service once (null unregisters); while none is
// registered the engine answers Error 400 "<operation>: not available yet".
void register_integrate_service(IntegrateService fn) noexcept;
void register_series_service(SeriesService fn) noexcept;
void register_limit_service(LimitService fn) noexcept;
IntegrateService integrate_service() noexcept;
SeriesService series_service() noexcept;
LimitService limit_service() noexcept;

}  // namespace tovalix

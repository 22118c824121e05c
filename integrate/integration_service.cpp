// The antiderivative the integrate command shows: the front door's answer, or nothing.
#include "integrate/integration_service.h"

#include "integrate/integrate_basic.h"

namespace tovalix {

std::optional<Expr> integrate_checked(Context& ctx, const Expr& integrand, const std::string& var) {
    IntegrationResult r = integrate_front_door(ctx, integrand, var);
    if (!r.value) return std::nullopt;
    // A verdict is shown when it carries a closed form in special functions
    // (the front door has checked it); one carrying the integrand stays Int(f, x).
    if (!r.ok && (!r.non_elementary || r.value == integrand)) return std::nullopt;
    return std::move(r.value);
}

}  // namespace tovalix

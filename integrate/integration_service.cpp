// The engine's integration service: integrate_basic behind the antiderivative check.
#include "integrate/integration_service.h"

#include "expr/services.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrate_basic.h"
#include "integrate/integrand_rewrites.h"

namespace tovalix {

std::optional<Expr> integrate_checked(Context& ctx, const Expr& integrand, const std::string& var) {
    BasicIntegrationResult r = integrate_basic(ctx, integrand, var);
    if (!r.value) return std::nullopt;
    // A verdict is shown when it carries a closed form in special functions
    // that the check confirms; one carrying the integrand stays Int(f, x).
    if (!r.ok && (!r.non_elementary || r.value == integrand)) return std::nullopt;
    if (!is_antiderivative(ctx, r.value, integrand, var)) return std::nullopt;
    return std::move(r.value);
}

void register_integration_services() { register_integrate_service(&integrate_checked); }

}  // namespace tovalix

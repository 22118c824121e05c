// The front door of indefinite integration.
#include "integrate/integrate_basic.h"

#include <utility>
#include <vector>

#include "expr/builders.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrand_rewrites.h"
#include "integrate/integrate_risch.h"
#include "integrate/rule_table.h"
#include "integrate/stage_trig_quotient.h"

namespace tovalix {

IntegrationResult integrate_front_door(Context& ctx, const Expr& integrand, const std::string& var) {
    // Polynomial terms: a sum term by term, all or nothing; else the whole.
    if (integrand.is_add()) {
        std::vector<Expr> parts;
        parts.reserve(integrand.operand_count());
        for (const Expr& term : integrand.operands()) {
            std::optional<Expr> F = integrate_polynomial_term(ctx, term, var);
            if (!F) break;
            parts.push_back(std::move(*F));
        }
        if (parts.size() == integrand.operand_count())
            return IntegrationResult{true, make_add(ctx, std::move(parts)), "term-by-term polynomial integration", false};
    } else if (std::optional<Expr> F = integrate_polynomial_term(ctx, integrand, var)) {
        return IntegrationResult{true, std::move(*F), "polynomial integration", false};
    }
    // The rules for odd trigonometric powers over the other function and for
    // quotients of trigonometric powers answer here before any rewrite,
    // whatever their flags; what they build passes the check like any stage's.
    for (std::size_t slot : {0u, 1u}) {
        if (std::optional<IntegrationResult> r = integration_rule_table[slot](ctx, integrand, var))
            return verify_integration_result(ctx, std::move(*r), integrand, var);
    }
    // The trigonometric quotients sin^n/cos^m in closed form; what this step
    // builds is checked here, as the dispatcher checks its stages.
    if (std::optional<Expr> F = integrate_trig_quotient(ctx, integrand, var)) {
        if (is_antiderivative(ctx, *F, integrand, var))
            return IntegrationResult{true, std::move(*F), "trig-quotient sin^n/cos", false};
    }
    return integrate_risch(ctx, integrand, var);
}

BasicIntegrationResult integrate_basic(Context& ctx, const Expr& integrand, const std::string& var) {
    IntegrationResult r = integrate_front_door(ctx, integrand, var);
    return BasicIntegrationResult{r.ok, std::move(r.value), std::move(r.method), r.non_elementary};
}

}  // namespace tovalix

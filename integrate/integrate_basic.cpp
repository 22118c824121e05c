// The front door of indefinite integration.
#include "integrate/integrate_basic.h"

#include <utility>
#include <vector>

#include "expr/builders.h"
#include "integrate/integrand_rewrites.h"
#include "integrate/integrate_risch.h"
#include "integrate/rule_table.h"

namespace tovalix {

BasicIntegrationResult integrate_basic(Context& ctx, const Expr& integrand, const std::string& var) {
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
            return BasicIntegrationResult{true, make_add(ctx, std::move(parts)), "term-by-term polynomial integration"};
    } else if (std::optional<Expr> F = integrate_polynomial_term(ctx, integrand, var)) {
        return BasicIntegrationResult{true, std::move(*F), "polynomial integration"};
    }
    // The rules for odd trigonometric powers over the other function and for
    // quotients of trigonometric powers answer here before any rewrite,
    // whatever their flags.
    for (std::size_t slot : {0u, 1u}) {
        if (std::optional<IntegrationResult> r = integration_rule_table[slot](ctx, integrand, var))
            return BasicIntegrationResult{r->ok, std::move(r->value), std::move(r->method), r->non_elementary};
    }
    // The trigonometric quotients sin^n/cos^m come here once they are built.
    IntegrationResult r = integrate_risch(ctx, integrand, var);
    return BasicIntegrationResult{r.ok, std::move(r.value), std::move(r.method), r.non_elementary};
}

}  // namespace tovalix

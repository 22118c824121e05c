// The integration dispatcher: depth guard, two rewrites, two closed forms, the rule table and the heavy stages.
#pragma once

#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Nested calls of integrate_risch allowed on one thread; the next one fails.
inline constexpr int kMaxIntegrationDepth = 50;

// The dispatcher of indefinite integration. On a copy of the integrand:
//  1. depth guard: above 50 active calls on this thread, the failure
//     {ok = false, the integrand unchanged, "recursion depth limit reached"};
//  2. sqrt(u)^k becomes u^(k/2); 3. powers of e and E become exp;
//  4. integrate_quartic_reciprocal; 5. x²/(x⁴ + 1) and x²/(x⁴ − 1);
//  6. function-free quotients with a sum in the denominator skip the table;
//  7. the rule table, counted when ok or non_elementary is set;
//  8. the heavy stages (integrate_rational first; stages not built yet
//     decline), counted only when ok is set;
//  9. otherwise the failure {ok = false, the integrand, "requires deeper
//     Risch implementation"}.
// Every counted value has passed the antiderivative check and then
// normalize_integral, which keeps it an equal expression. Errors of the stages and
// of the normalisation pass to the caller with the depth counter restored.
IntegrationResult integrate_risch(Context& ctx, Expr integrand, const std::string& var);

// One active call of integrate_risch on this thread for the guard's lifetime:
// integrate_risch holds one, so the count is right on every way out of it,
// an exception included. The count is zero when a thread starts.
class IntegrationDepthGuard {
public:
    IntegrationDepthGuard() noexcept;
    ~IntegrationDepthGuard();
    IntegrationDepthGuard(const IntegrationDepthGuard&) = delete;
    IntegrationDepthGuard& operator=(const IntegrationDepthGuard&) = delete;
    // More than kMaxIntegrationDepth calls are active, this one included.
    bool too_deep() const noexcept;
};

// Active calls of integrate_risch on this thread.
int integrate_risch_depth() noexcept;

}  // namespace tovalix

// Integration by parts, ∫u·dv = u·v − ∫v·du, with its per-thread nesting bound.
#include "integrate/stage_by_parts.h"

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "integrate/stage_transcendental.h"

namespace tovalix {

namespace {

// Active by-parts attempts on this thread: raised and lowered only by
// PartsDepthGuard, read by the limit test and by_parts_depth.
thread_local std::size_t t_by_parts_depth = 0;

class PartsDepthGuard {
public:
    PartsDepthGuard() noexcept { ++t_by_parts_depth; }
    ~PartsDepthGuard() { --t_by_parts_depth; }
    PartsDepthGuard(const PartsDepthGuard&) = delete;
    PartsDepthGuard& operator=(const PartsDepthGuard&) = delete;
};

}  // namespace

std::size_t by_parts_depth() noexcept { return t_by_parts_depth; }

bool integrate_by_parts(Context& ctx, const std::string& var, IntegrationResult& result, const Expr& u,
                        const Expr& dv) {
    if (t_by_parts_depth >= ctx.limits().max_integration_parts_depth) return false;
    const PartsDepthGuard guard;
    try {
        const Expr du = differentiate(ctx, u, var);
        IntegrationResult v = integrate_transcendental(ctx, dv, var);
        if (!v.ok) return false;
        IntegrationResult w = integrate_transcendental(ctx, make_mul(ctx, {v.value, du}), var);
        if (!w.ok) return false;
        result.ok = true;
        result.value = make_add(ctx, {make_mul(ctx, {u, v.value}), make_mul(ctx, {make_small_integer(ctx, -1), w.value})});
        result.method = "integration by parts";
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace tovalix

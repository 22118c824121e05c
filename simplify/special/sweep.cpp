// The whole simplification: pipeline, rounds of special-function passes, assumptions, common denominator.
#include "simplify/special/sweep.h"

#include "simplify/assumption_rewrite.h"
#include "simplify/common_denominator.h"
#include "simplify/pipeline.h"
#include "simplify/special/special_passes.h"

namespace tovalix {

namespace {

constexpr SimplifyOptions kFirstPass{true, true, true, true, 100000, false};
constexpr SimplifyOptions kRoundPass{true, true, false, true, 10000, false};

}  // namespace

Expr run_special_function_rounds(Context& ctx, const Expr& e) {
    Expr x = e;
    for (int round = 0; round < 3; ++round) {
        const Expr before = x;
        x = simplify_pipeline(ctx, apply_special_passes(ctx, x), kRoundPass);
        if (x == before) break;
    }
    return x;
}

Expr simplify_full(Context& ctx, const Expr& e, const Assumptions* facts) {
    Expr x = simplify_pipeline(ctx, e, kFirstPass);
    x = run_special_function_rounds(ctx, x);
    if (!facts || facts->consistent()) {
        const Assumptions none;
        x = simplify_with_assumptions(ctx, x, facts ? *facts : none);
    }
    return simplify_pass_common_denominator(ctx, x);
}

}  // namespace tovalix

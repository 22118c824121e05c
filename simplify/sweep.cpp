// The engine's simplification sweep: pipeline, rounds of special-function passes, assumptions, common denominator.
#include "simplify/sweep.h"

#include <iterator>

#include "simplify/assumption_rewrite.h"
#include "simplify/common_denominator.h"
#include "simplify/pipeline.h"

namespace tovalix {

namespace {

// One round of special-function passes, in this order. A pass that is not
// built yet has a null entry and is skipped; a new pass fills its slot here.
const NamedSimplifyPass kSpecialFunctionPasses[] = {
    {"gamma", nullptr},
    {"erf", nullptr},
    {"zeta", nullptr},
    {"bessel", nullptr},
    {"hypergeometric", nullptr},
    {"legendre", nullptr},
    {"airy", nullptr},
    {"polylog", nullptr},
    {"polygamma", nullptr},
    {"beta", nullptr},
    {"number_sequences", nullptr},
    {"orthogonal_polynomials", nullptr},
    {"elliptic", nullptr},
    {"step_functions", nullptr},
};

constexpr SimplifyOptions kFirstPass{true, true, true, true, 100000, false};
constexpr SimplifyOptions kRoundPass{true, true, false, true, 10000, false};

}  // namespace

const NamedSimplifyPass* special_function_passes(std::size_t& count) {
    count = std::size(kSpecialFunctionPasses);
    return kSpecialFunctionPasses;
}

Expr run_special_function_rounds(Context& ctx, const Expr& e) {
    Expr x = e;
    for (int round = 0; round < 3; ++round) {
        Expr before = x;
        for (const NamedSimplifyPass& p : kSpecialFunctionPasses) {
            if (p.pass) x = p.pass(ctx, x);
        }
        x = simplify_pipeline(ctx, x, kRoundPass);
        if (x == before) break;
    }
    return x;
}

Expr simplify_full(Context& ctx, const Expr& e, const Assumptions* facts) {
    Expr x = simplify_pipeline(ctx, e, kFirstPass);
    x = run_special_function_rounds(ctx, x);
    if (!facts || facts->consistent()) {
        Assumptions none;
        x = simplify_with_assumptions(ctx, x, facts ? *facts : none);
    }
    return simplify_pass_common_denominator(ctx, x);
}

}  // namespace tovalix

// The whole simplification: pipeline, rounds of special-function passes, assumptions, common denominator.
#include "simplify/special/sweep.h"

#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "simplify/assumption_rewrite.h"
#include "simplify/common_denominator.h"
#include "simplify/pipeline.h"
#include "simplify/special/special_passes.h"

namespace tovalix {

namespace {

constexpr SimplifyOptions kFirstPass{true, true, true, true, 100000, false};
constexpr SimplifyOptions kRoundPass{true, true, false, true, 10000, false};

// A power of 0 with a negative exponent (1/x at x = 0) is a division by zero:
// reported, never handed back as if it were a value.
void reject_division_by_zero(const Expr& e) {
    std::unordered_set<const ExprNode*> seen;  // shared nodes once
    std::vector<const Expr*> stack{&e};
    while (!stack.empty()) {
        const Expr* n = stack.back();
        stack.pop_back();
        if (n->operands().empty() || !seen.insert(n->get()).second) continue;
        if (n->is_pow() && n->operand(0).is_number() && n->operand(1).is_number() &&
            expr_numeric_value(n->operand(0)).is_zero() && expr_numeric_value(n->operand(1)).is_negative()) {
            throw Error(ErrorCode::kDivisionByZero, "division by zero");
        }
        for (const Expr& op : n->operands()) stack.push_back(&op);
    }
}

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
    x = simplify_pass_common_denominator(ctx, x);
    reject_division_by_zero(x);
    return x;
}

}  // namespace tovalix

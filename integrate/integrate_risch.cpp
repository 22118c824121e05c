// The integration dispatcher: depth guard, two rewrites, two closed forms, the rule table and the heavy stages.
#include "integrate/integrate_risch.h"

#include <utility>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrand_rewrites.h"
#include "integrate/integrate_rational.h"
#include "integrate/normalize_integral.h"
#include "integrate/quartic_reciprocal.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"
#include "integrate/rule_table.h"
#include "integrate/stage_algebraic.h"
#include "integrate/stage_transcendental.h"
#include "integrate/stage_trig_product.h"

namespace tovalix {

namespace {

// Active integrate_risch calls on this thread: raised and lowered only by
// IntegrationDepthGuard, read by integrate_risch_depth.
thread_local int t_integrate_risch_depth = 0;

using rule_shapes::is_reciprocal_of_sum;

// x²/(x⁴ ± 1): a product of exactly x² and D^-1, D a sum of numbers and x⁴
// terms whose numeric part is 1 or −1.
std::optional<IntegrationResult> square_over_quartic(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    const Expr* square = nullptr;
    const Expr* reciprocal = nullptr;
    for (std::size_t i = 0; i < 2; ++i) {
        if (!square && is_power_of_var(integrand.operand(i), var, 2)) {
            square = &integrand.operand(i);
            reciprocal = &integrand.operand(1 - i);
        }
    }
    if (!square || !is_reciprocal_of_sum(*reciprocal)) return std::nullopt;
    Rational c(0);
    bool has_quartic = false;
    for (const Expr& t : reciprocal->operand(0).operands()) {
        if (t.is_number())
            c = expr_numeric_value(t);
        else if (is_power_of_var(t, var, 4))
            has_quartic = true;
        else
            return std::nullopt;
    }
    if (!has_quartic || !(c.is_one() || c.is_minus_one())) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr one = make_small_integer(ctx, 1);
    const Expr minus_one = make_small_integer(ctx, -1);
    const auto number = [&](long p, long q) { return make_number_node(ctx, Rational(p, q)); };
    const auto call = [&](const char* f, Expr u) { return make_function_call(ctx, f, {std::move(u)}); };
    if (c.is_one()) {
        const Expr s = call(fn::sqrt, make_small_integer(ctx, 2));
        const Expr x2 = make_pow(ctx, x, make_small_integer(ctx, 2));
        const Expr sx = make_mul(ctx, {s, x});
        Expr low = make_add(ctx, {x2, make_mul(ctx, {minus_one, s, x}), one});
        Expr high = make_add(ctx, {x2, sx, one});
        Expr L = make_mul(ctx, {number(1, 8), s, call(fn::log, make_mul(ctx, {std::move(low), make_pow(ctx, std::move(high), minus_one)}))});
        Expr T = make_mul(ctx, {number(1, 4), s,
                                make_add(ctx, {call(fn::atan, make_add(ctx, {sx, minus_one})), call(fn::atan, make_add(ctx, {sx, one}))})});
        return IntegrationResult{true, make_add(ctx, {std::move(L), std::move(T)}), "∫x²/(x⁴+1) dx", false};
    }
    Expr value = make_add(ctx, {make_mul(ctx, {number(1, 4), call(fn::log, make_add(ctx, {x, minus_one}))}),
                                make_mul(ctx, {number(-1, 4), call(fn::log, make_add(ctx, {x, one}))}),
                                make_mul(ctx, {number(1, 2), call(fn::atan, x)})});
    return IntegrationResult{true, std::move(value), "∫x²/(x⁴-1) dx", false};
}

IntegrationResult verified(Context& ctx, IntegrationResult r, const Expr& integrand, const std::string& var) {
    return verify_integration_result(ctx, std::move(r), integrand, var);
}

IntegrationResult normalized(Context& ctx, IntegrationResult r) {
    r.value = normalize_integral(ctx, r.value);
    return r;
}

// A closed form built outside the stages, checked like theirs; a refuted one
// is the check's failure, left as it is.
IntegrationResult verified_and_normalized(Context& ctx, IntegrationResult r, const Expr& integrand,
                                          const std::string& var) {
    r = verified(ctx, std::move(r), integrand, var);
    return r.ok ? normalized(ctx, std::move(r)) : r;
}

}  // namespace

IntegrationDepthGuard::IntegrationDepthGuard() noexcept { ++t_integrate_risch_depth; }
IntegrationDepthGuard::~IntegrationDepthGuard() { --t_integrate_risch_depth; }
bool IntegrationDepthGuard::too_deep() const noexcept { return t_integrate_risch_depth > kMaxIntegrationDepth; }

int integrate_risch_depth() noexcept { return t_integrate_risch_depth; }

IntegrationResult integrate_risch(Context& ctx, Expr integrand, const std::string& var) {
    const IntegrationDepthGuard guard;
    if (guard.too_deep()) return IntegrationResult{false, std::move(integrand), "recursion depth limit reached", false};
    // sqrt(u)^k is u^(k/2).
    if (integrand.is_pow() && integrand.operand_count() == 2 && integrand.operand(1).is_number()) {
        const Expr& base = integrand.operand(0);
        if (is_call(base, fn::sqrt)) {
            const Rational half_k = expr_numeric_value(integrand.operand(1)) / Rational(2);
            integrand = make_pow(ctx, base.operand(0), make_number_node(ctx, half_k));
        }
    }
    integrand = rewrite_e_powers_to_exp(ctx, integrand);
    if (std::optional<IntegrationResult> r = integrate_quartic_reciprocal(ctx, integrand, var))
        return verified_and_normalized(ctx, std::move(*r), integrand, var);
    if (std::optional<IntegrationResult> r = square_over_quartic(ctx, integrand, var))
        return verified_and_normalized(ctx, std::move(*r), integrand, var);
    // A function-free quotient over a sum is a rational-function case; the
    // table would only be walked in vain.
    bool skip_table = false;
    if (!contains_function_call(integrand)) {
        if (is_reciprocal_of_sum(integrand)) skip_table = true;
        if (integrand.is_mul())
            for (const Expr& f : integrand.operands())
                if (is_reciprocal_of_sum(f)) skip_table = true;
    }
    if (!skip_table) {
        // The walker has checked its antiderivatives; a verdict's closed form
        // is checked here.
        IntegrationResult r = apply_integration_rule_table(ctx, integrand, var);
        if (r.non_elementary) r = verified(ctx, std::move(r), integrand, var);
        if (r.ok || r.non_elementary) return normalized(ctx, std::move(r));
    }
    // Factors free of x that are no numbers (a parameter, sin(2)) wait
    // outside: the stages take numeric factors only.
    if (integrand.is_mul()) {
        std::vector<Expr> constants, rest;
        for (const Expr& factor : integrand.operands())
            (!factor.is_number() && is_free_of_variable(factor, var) ? constants : rest).push_back(factor);
        if (!constants.empty() && !rest.empty()) {
            const Expr g = make_mul(ctx, std::move(rest));
            IntegrationResult r = integrate_risch(ctx, g, var);
            if (r.ok || r.non_elementary) {
                r.value = r.value == g ? integrand : make_mul(ctx, {make_mul(ctx, std::move(constants)), r.value});
                r = verified(ctx, std::move(r), integrand, var);
                if (r.ok || r.non_elementary) return normalized(ctx, std::move(r));
            }
        }
    }
    // The heavy stages; each counts only with an antiderivative that passes
    // the check, and a stage whose answer fails it did not integrate.
    for (int stage = 0; stage < 3; ++stage) {
        IntegrationResult r = stage == 0   ? integrate_rational(ctx, integrand, var)
                              : stage == 1 ? integrate_algebraic(ctx, integrand, var)
                                           : integrate_trig_product_to_sum(ctx, integrand, var);
        r = verified(ctx, std::move(r), integrand, var);
        if (r.ok) return normalized(ctx, std::move(r));
    }
    // The last stage counts with a verdict too; a verdict whose value is a
    // closed form has been checked like an antiderivative.
    IntegrationResult r = verified(ctx, integrate_transcendental(ctx, integrand, var), integrand, var);
    if (r.ok || r.non_elementary) return normalized(ctx, std::move(r));
    return r;
}

}  // namespace tovalix

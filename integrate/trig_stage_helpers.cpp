// Small helpers of the trigonometric integration stages: cosine of a given argument, scaled
// products, the logarithmic form of the secant's antiderivative, and sin/cos of a multiple of x.
#include "integrate/trig_stage_helpers.h"

#include <utility>

#include "expr/builders.h"
#include "expr/function_names.h"

namespace tovalix {

bool is_cos_of_same_argument(const Expr& u, const Expr& e) { return is_call(e, fn::cos) && e.operand(0) == u; }

Expr make_scaled_product(Context& ctx, const Rational& c, Expr a, Expr b) {
    return make_mul(ctx, {make_number_node(ctx, c), std::move(a), std::move(b)});
}

// Only the antiderivative in terms of u is built; any chain factor u' is left to the caller.
Expr sec_antiderivative_log_form(Context& ctx, const Expr& u) {
    Expr one_plus_sin = make_add(ctx, {make_small_integer(ctx, 1), make_function_call(ctx, fn::sin, {u})});
    Expr log_one_plus_sin = make_function_call(ctx, fn::log, {std::move(one_plus_sin)});
    Expr log_cos = make_function_call(ctx, fn::log, {make_function_call(ctx, fn::cos, {u})});
    return make_add(ctx, {std::move(log_one_plus_sin), make_mul(ctx, {make_small_integer(ctx, -1), std::move(log_cos)})});
}

std::optional<SinCosOfMultiple> match_sin_cos_of_multiple(const Expr& e, const std::string& var) {
    // Only one-argument calls named sin or cos are candidates.
    if (!e.is_function() || e.operand_count() != 1) return std::nullopt;
    const bool is_sine = e.name() == fn::sin;
    if (!is_sine && e.name() != fn::cos) return std::nullopt;
    const Expr& arg = e.operand(0);
    const auto is_var = [&](const Expr& a) { return a.is_symbol() && a.name() == var; };
    // The bare variable gives k = 1.
    if (is_var(arg)) return SinCosOfMultiple{Rational(1), is_sine};
    // Only a product of exactly two factors is accepted, number first or last; expr_numeric_value
    // gives k, so 3/2·x yields k = 3/2 and a negative number yields a negative k.
    if (arg.is_mul() && arg.operand_count() == 2) {
        const Expr& a = arg.operand(0);
        const Expr& b = arg.operand(1);
        if (a.is_number() && is_var(b)) return SinCosOfMultiple{expr_numeric_value(a), is_sine};
        if (b.is_number() && is_var(a)) return SinCosOfMultiple{expr_numeric_value(b), is_sine};
    }
    return std::nullopt;
}

}  // namespace tovalix

// The rule for constants, the variable, its square root and its powers (slot 3 of the rule table).
#include "integrate/rule_constant_and_power.h"

#include <utility>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"

namespace tovalix {

std::optional<IntegrationResult> rule_constant_and_power(Context& ctx, const Expr& integrand, const std::string& var) {
    const auto is_var = [&](const Expr& e) { return e.is_symbol() && e.name() == var; };
    const auto answer = [](Expr value, const char* method) {
        return std::optional<IntegrationResult>(IntegrationResult{true, std::move(value), method, false});
    };
    const Expr x = make_symbol(ctx, var);
    // Rule: 0 and c.
    if (integrand.is_number()) {
        if (expr_numeric_value(integrand).is_zero()) return answer(make_small_integer(ctx, 0), "∫0 dx = 0");
        return answer(make_mul(ctx, {integrand, x}), "∫c dx = c·x");
    }
    // Rule: another symbol.
    if (integrand.is_symbol() && !is_var(integrand)) return answer(make_mul(ctx, {integrand, x}), "∫c dx = c·x");
    // Rule: sqrt(x).
    if (is_call(integrand, fn::sqrt) && is_var(integrand.operand(0))) {
        return answer(make_mul(ctx, {make_number_node(ctx, Rational(2, 3)),
                                     make_pow(ctx, x, make_number_node(ctx, Rational(3, 2)))}),
                      "∫√x dx = 2/3·x^(3/2)");
    }
    // Rule: x.
    if (is_var(integrand))
        return answer(make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), make_pow(ctx, x, make_small_integer(ctx, 2))}),
                      "∫x dx = x²/2");
    if (!integrand.is_pow() || integrand.operand_count() != 2) return std::nullopt;
    const Expr& base = integrand.operand(0);
    const Expr& exponent = integrand.operand(1);
    // Rule: x^n with a number n.
    if (is_var(base) && exponent.is_number()) {
        const Rational n = expr_numeric_value(exponent);
        if (n.is_minus_one()) return answer(make_function_call(ctx, fn::log, {base}), "∫x^(-1) dx = log(x)");
        const Rational r = n + Rational(1);
        return answer(make_mul(ctx, {make_number_node(ctx, Rational(1) / r), make_pow(ctx, x, make_number_node(ctx, r))}),
                      "∫x^n dx = x^(n+1)/(n+1)");
    }
    // Rule: x^e with e free of x (stands for every such e, as written).
    if (is_var(base) && is_free_of_variable(exponent, var)) {
        Expr s = make_add(ctx, {exponent, make_small_integer(ctx, 1)});
        return answer(make_mul(ctx, {make_pow(ctx, s, make_small_integer(ctx, -1)), make_pow(ctx, x, s)}),
                      "∫x^n dx = x^(n+1)/(n+1)");
    }
    // Rule: (x^n)^m, only for an integer m, where (x^n)^m = x^(n·m) for every x.
    if (base.is_pow() && base.operand_count() == 2 && is_var(base.operand(0)) &&
        is_free_of_variable(base.operand(1), var) && exponent.is_integer()) {
        Expr p = make_mul(ctx, {base.operand(1), exponent});
        Expr s = make_add(ctx, {std::move(p), make_small_integer(ctx, 1)});
        if (is_zero_number(s)) return std::nullopt;
        return answer(make_mul(ctx, {make_pow(ctx, s, make_small_integer(ctx, -1)), make_pow(ctx, x, s)}),
                      "∫x^(n·m) dx = x^(n·m+1)/(n·m+1)");
    }
    return std::nullopt;
}

}  // namespace tovalix

// Rules of the table for powers of log(x).
#include "integrate/rules_log_powers.h"

#include <vector>

#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"
#include "integrate/rule_table.h"

namespace tovalix {

using namespace rule_shapes;

std::optional<IntegrationResult> rule_log_powers(Context& ctx, const Expr& integrand, const std::string& var) {
    // The checks run in order: bare log(x), then log(x) to a numeric power, then reciprocal
    // products. The first shape that fits decides the result or the decline.
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    // log(x).
    if (is_call_of_var(integrand, fn::log, var))
        return answer(b.add({b.mul({x, integrand}), b.mul({b.num(-1), x})}), "∫log(x) dx = x·log(x) - x");
    // log(x)^2 and log(x)^n by reduction.
    if (integrand.is_pow() && integrand.operand_count() == 2 && is_call_of_var(integrand.operand(0), fn::log, var) &&
        integrand.operand(1).is_number()) {
        const Expr& L = integrand.operand(0);
        // The exponent is 2, so the closed form x·log² - 2x·log + 2x is returned directly. This is
        // also where the reduction below bottoms out.
        if (is_number_equal(integrand.operand(1), Rational(2)))
            return answer(b.add({b.mul({x, integrand}), b.mul({b.num(-2), x, L}), b.mul({b.num(2), x})}),
                          "∫log²(x) dx = x·log²(x) - 2x·log(x) + 2x");
        const std::optional<long> n = small_integer_value(integrand.operand(1));
        // Uses ∫log^n = x·log^n - n·∫log^(n-1). The inner integral goes back through the whole
        // rule table, so n = 5 recurses through 4 and 3 down to the log² case. The bound 10 limits
        // that depth. Exponents outside 2…10, or not integers, decline.
        if (n && *n >= 3 && *n <= 10) {
            const IntegrationResult J = apply_integration_rule_table(ctx, b.pow(L, *n - 1), var);
            // If the table cannot integrate log^(n-1), the whole rule declines rather than return
            // a partial value.
            if (!J.ok) return std::nullopt;
            return answer(b.add({b.mul({x, integrand}), b.mul({b.num(-*n), J.value})}), "∫log^n(x) reduction");
        }
    }
    // 1/(x·log(x)^k), as x^-1·log(x)^-k or (x·log(x)^k)^-1.
    const Expr* product = nullptr;
    bool reciprocal_form = false;
    // In the product form x^-1·log(x)^e, e is negative. In the reciprocal form (x·log(x)^e)^-1, e
    // is positive. reciprocal_form records which form was seen so that k can be read with the
    // right sign.
    if (integrand.is_mul() && integrand.operand_count() == 2) {
        product = &integrand;
    } else if (is_power_with_exponent(integrand, Rational(-1)) && integrand.operand(0).is_mul() &&
               integrand.operand(0).operand_count() == 2) {
        product = &integrand.operand(0);
        reciprocal_form = true;
    }
    if (!product) return std::nullopt;
    bool variable = false;
    const Expr* log_factor = nullptr;
    for (const Expr& f : product->operands()) {
        // In the reciprocal form the variable appears bare inside the product. In the product form
        // it must be x^-1. A bare log(x) factor is not taken as log_factor; it needs an explicit
        // numeric power.
        if (reciprocal_form ? is_var(f, var) : (is_power_with_exponent(f, Rational(-1)) && is_var(f.operand(0), var)))
            variable = true;
        else if (f.is_pow() && f.operand_count() == 2 && f.operand(1).is_number() && is_call_of_var(f.operand(0), fn::log, var))
            log_factor = &f;
    }
    if (!variable || !log_factor) return std::nullopt;
    Rational k = expr_numeric_value(log_factor->operand(1));
    // For example, x^-1·log(x)^-3 gives k = 3. Then k1 = 2 and the value is -1/(2·log(x)²).
    if (!reciprocal_form) k = -k;
    if (!k.is_positive()) return std::nullopt;
    const Expr& L = log_factor->operand(0);
    if (k.is_one()) return answer(b.call(fn::log, L), "∫dx/(x·log x) = log(log x)");
    if (!k.is_integer() || k > Rational(12)) return std::nullopt;
    const Rational k1 = k - Rational(1);
    return answer(b.mul({b.num(-1), b.inv(b.mul({b.num(k1), b.pow(L, b.num(k1))}))}),
                  "∫dx/(x·log(x)^k) = -1/((k−1)·log(x)^{k−1})");
}

std::optional<IntegrationResult> rule_power_times_log_power(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    std::optional<LogPowerMatch> m = match_power_times_log_power(integrand.operand(0), integrand.operand(1), var);
    if (!m) m = match_power_times_log_power(integrand.operand(1), integrand.operand(0), var);
    // m = 1 is left to rule_power_times_log, whose two-term form covers it.
    if (!m || m->m == 1) return std::nullopt;
    const Rational n1 = m->n + Rational(1);
    // The value has m + 1 terms: beyond the bound the integrand is left to the stages.
    if (n1.is_zero() || m->m < 1 || m->m > kMaxLogPowerTerms) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr L = b.call(fn::log, x);
    const Expr xn1 = b.pow(x, b.num(n1));
    const long mm = m->m;
    std::vector<Expr> terms;
    // c_i = (-1)^i · m!/(m - i)! / (n + 1)^(i + 1), built step by step.
    Rational c = Rational(1) / n1;
    // c starts at 1/(n+1), and each step multiplies by -(m-i)/(n+1). For n = 0 and m = 2: c = 1,
    // -2, 2, giving x·log² - 2x·log + 2x·log⁰. The last update yields 0 and is never used.
    for (long i = 0; i <= mm; ++i) {
        const long power = mm - i;
        // A power of 1 uses L itself, so no log(x)^1 node is built.
        Expr P = power == 1 ? L : b.pow(L, power);
        terms.push_back(b.mul({b.num(c), xn1, std::move(P)}));
        c = -c * Rational(mm - i) / n1;
    }
    return answer(b.add(std::move(terms)), "∫x^n·log(x)^m dx (closed form)");
}

std::optional<IntegrationResult> rule_exp_times_log(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    const Expr* e = &integrand.operand(0);
    std::optional<Rational> a = match_exp_times_log(*e, integrand.operand(1), var);
    if (!a) {
        e = &integrand.operand(1);
        a = match_exp_times_log(*e, integrand.operand(0), var);
    }
    if (!a || a->is_zero()) return std::nullopt;
    // e is whichever factor the matcher accepted as the first argument. Its operand must also be
    // a·x with no constant term.
    if (!match_linear_multiple_of_var(e->operand(0), var)) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr E = b.call(fn::exp, b.mul({b.num(*a), x}));
    const Expr I = b.call(fn::Ei, b.mul({b.num(*a), x}));
    // The derivative check: d/dx[e^(ax)·log x/a] = e^(ax)·log x + e^(ax)/(a·x), and Ei(ax)' =
    // e^(ax)/x, so subtracting Ei(ax)/a leaves e^(ax)·log x.
    return answer(b.add({b.mul({b.num(Rational(1) / *a), E, b.call(fn::log, x)}), b.mul({b.num(Rational(-1) / *a), I})}),
                  "∫e^(ax)·log(x) dx = e^(ax)·log(x)/a − Ei(ax)/a");
}

std::optional<IntegrationResult> rule_power_times_log(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    std::optional<Rational> n = match_power_times_log(integrand.operand(0), integrand.operand(1), var);
    if (!n) n = match_power_times_log(integrand.operand(1), integrand.operand(0), var);
    // n = -1 would make n+1 zero. log(x)/x is left to other slots.
    if (!n || n->is_minus_one()) return std::nullopt;
    const Rational n1 = *n + Rational(1);
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr xn1 = b.pow(x, b.num(n1));
    // x^(n+1)·log x/(n+1) - x^(n+1)/(n+1)². For example, n = 1 gives x²·log x/2 - x²/4.
    return answer(b.add({b.mul({b.num(Rational(1) / n1), xn1, b.call(fn::log, x)}), b.mul({b.num(Rational(-1) / (n1 * n1)), xn1})}),
                  "∫x^n·log(x) dx");
}

}  // namespace tovalix

// Rules of the table that end the walk with a non-elementary verdict.
#include "integrate/rules_verdicts.h"

#include "base/error.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

using namespace rule_shapes;

namespace {

// Matches only x^-1 with the bare variable as base, so 2/x or x^-2 fail here.
bool is_reciprocal_of_var(const Expr& e, const std::string& var) {
    return is_power_with_exponent(e, Rational(-1)) && is_var(e.operand(0), var);
}

// name(x) times 1/x, the two factors in either order.
bool is_function_over_var(const Expr& integrand, const char* name, const std::string& var) {
    // Exactly two factors: a numeric multiple such as 3·sin(x)/x has three and is declined by this
    // matcher.
    if (!integrand.is_mul() || integrand.operand_count() != 2) return false;
    const Expr& p = integrand.operand(0);
    const Expr& q = integrand.operand(1);
    return (is_call_of_var(p, name, var) && is_reciprocal_of_var(q, var)) ||
           (is_call_of_var(q, name, var) && is_reciprocal_of_var(p, var));
}

// √(π/2)·F(√(2/π)·x): the antiderivative of sin(x²) (F = FresnelS) or cos(x²)
// (F = FresnelC) for the normalised Fresnel integrals.
Expr fresnel_antiderivative(const Build& b, const char* F, const Expr& x) {
    // half_pi is π/2, and the argument is x·(√(π/2))^-1 = √(2/π)·x. For sin(x²) the derivative is
    // √(π/2)·sin((π/2)(2/π)x²)·√(2/π) = sin(x²).
    const Expr half_pi = b.mul({b.num(1, 2), b.pi()});
    return b.mul({b.call(fn::sqrt, half_pi), b.call(F, b.mul({b.inv(b.call(fn::sqrt, half_pi)), x}))});
}

}  // namespace

std::optional<IntegrationResult> rule_special_integral_functions(Context& ctx, const Expr& integrand,
                                                                 const std::string& var) {
    // The rows below are tried in order, and the first match returns its verdict.
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    if (is_function_over_var(integrand, fn::sin, var)) return verdict(b.call(fn::Si, x), "∫sin(x)/x dx = Si(x) (sine integral)");
    if (is_function_over_var(integrand, fn::cos, var)) return verdict(b.call(fn::Ci, x), "∫cos(x)/x dx = Ci(x) (cosine integral)");
    // 1/log(x) is read as the power log(x)^-1, with the exponent exactly −1.
    if (is_power_with_exponent(integrand, Rational(-1)) && is_call_of_var(integrand.operand(0), fn::log, var))
        return verdict(b.call(fn::li, x), "∫1/log(x) dx = li(x) (logarithmic integral)");
    // Matches name(x²) only: the exponent must be exactly 2 on the bare variable, so sin(2·x²) and
    // sin(x)² do not match.
    const auto of_square = [&](const char* name) {
        return is_unary_call(integrand, name) && is_power_with_exponent(integrand.operand(0), Rational(2)) &&
               is_var(integrand.operand(0).operand(0), var);
    };
    if (of_square(fn::sin))
        return verdict(fresnel_antiderivative(b, fn::FresnelS, x), "∫sin(x²) dx = FresnelS(x) (Fresnel sine integral)");
    if (of_square(fn::cos))
        return verdict(fresnel_antiderivative(b, fn::FresnelC, x), "∫cos(x²) dx = FresnelC(x) (Fresnel cosine integral)");
    struct Row {
        const char* function;
        const char* special;
        const char* method;
    };
    // Each row pairs a function f, for the integrand f(x)/x, with the registry name of its special
    // function and the method text.
    static const Row rows[] = {
        {fn::asin, "Si_inv", "∫asin(x)/x dx is non-elementary (inverse sine integral)"},
        {fn::acos, "Ci_inv", "∫acos(x)/x dx is non-elementary (inverse cosine integral)"},
        {fn::atan, "Ti2", "∫atan(x)/x dx = Ti₂(x) (inverse tangent integral)"},
    };
    for (const Row& row : rows) {
        if (!is_function_over_var(integrand, row.function, var)) continue;
        // A name the registry does not hold leaves the integrand as the value.
        try {
            // The method text is the same whether the special function or the integrand becomes
            // the value.
            return verdict(b.call(row.special, x), row.method);
        } catch (const Error&) {
            return verdict(integrand, row.method);
        }
    }
    // No verdict: the walk goes on to later rules.
    return std::nullopt;
}

std::optional<IntegrationResult> rule_nonelementary_verdicts(Context& ctx, const Expr& integrand, const std::string& var) {
    const Build b{ctx};
    // The same two-factor matcher as for Si and Ci, so only the bare exp(x)·x^-1 matches.
    if (is_function_over_var(integrand, fn::exp, var))
        return verdict(b.call(fn::Ei, make_symbol(ctx, var)), "∫exp(x)/x dx = Ei(x) (exponential integral)");
    if (is_unary_call(integrand, fn::log) && is_call_of_var(integrand.operand(0), fn::log, var))
        return verdict(integrand, "∫log(log(x)) dx is non-elementary (involves logarithmic integral)");
    if (is_unary_call(integrand, fn::exp) && is_call_of_var(integrand.operand(0), fn::exp, var))
        return verdict(integrand, "∫exp(exp(x)) dx is non-elementary (double exponential)");
    // Only a square root of a two-term sum is looked at; three terms such as √(x³ + x + 1) fall
    // through.
    if (is_unary_call(integrand, fn::sqrt) && integrand.operand(0).is_add() && integrand.operand(0).operand_count() == 2) {
        const Expr& sum = integrand.operand(0);
        // Both terms take a turn as the power, so the constant may come first or second.
        for (std::size_t i = 0; i < 2; ++i) {
            const Expr& t = sum.operand(i);
            const Expr& other = sum.operand(1 - i);
            // The exponent must be exactly 3 or 4 on the bare variable; 2·x³ or x⁵ do not match.
            const bool high_power = t.is_pow() && t.operand_count() == 2 && is_var(t.operand(0), var) &&
                                    (is_number_equal(t.operand(1), Rational(3)) || is_number_equal(t.operand(1), Rational(4)));
            // Only x³ or x⁴ plus a nonzero constant is elliptic: √(x⁴ + x²) = |x|·√(x² + 1)
            // and √(x³ + x²) = |x|·√(x + 1) have elementary antiderivatives.
            if (high_power && is_free_of_variable(other, var) && !is_number_equal(other, Rational(0)))
                return verdict(integrand, "∫√(x³+a) dx is non-elementary (elliptic integral)");
        }
    }
    // x^x: the base and the exponent are both the bare variable.
    if (integrand.is_pow() && integrand.operand_count() == 2 && is_var(integrand.operand(0), var) &&
        is_var(integrand.operand(1), var))
        return verdict(integrand, "∫x^x dx is non-elementary (no elementary closed form)");
    return std::nullopt;
}

}  // namespace tovalix

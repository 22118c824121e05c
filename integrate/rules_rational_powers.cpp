// Integration rules for negative powers of a binomial a + b·x² (slots 65 and 70).
#include "integrate/rules_rational_powers.h"

#include <utility>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

namespace {

using rule_shapes::num;

// a + b·x² with numbers a != 0, b != 0.
std::optional<std::pair<Rational, Rational>> read_binomial(const Expr& base, const std::string& var) {
    // A number term sets a, x² sets b = 1, and number·x² with the number first sets b. Any other
    // term, including a multiple of x, declines.
    if (!base.is_add()) return std::nullopt;
    Rational a(0), b(0);
    const auto is_square = [&](const Expr& e) {
        return e.is_pow() && e.operand_count() == 2 && is_the_variable(e.operand(0), var) &&
               is_number_equal(e.operand(1), Rational(2));
    };
    for (const Expr& t : base.operands()) {
        if (t.is_number()) a = expr_numeric_value(t);
        else if (is_square(t)) b = Rational(1);
        else if (t.is_mul() && t.operand_count() == 2 && t.operand(0).is_number() && is_square(t.operand(1)))
            b = expr_numeric_value(t.operand(0));
        else return std::nullopt;
    }
    // A sum lacking either part declines.
    if (a.is_zero() || b.is_zero()) return std::nullopt;
    return std::make_pair(a, b);
}

}  // namespace

// Rule: (a + b·x²)^(−3/2).
std::optional<IntegrationResult> rule_binomial_power_minus_three_halves(Context& ctx, const Expr& integrand,
                                                                       const std::string& var) {
    if (!integrand.is_pow() || integrand.operand_count() != 2 ||
        !is_number_equal(integrand.operand(1), Rational(-3, 2)))
        return std::nullopt;
    const Expr& base = integrand.operand(0);
    std::optional<std::pair<Rational, Rational>> ab = read_binomial(base, var);
    if (!ab) return std::nullopt;
    // x·a⁻¹·(a + b·x²)^(−1/2) differentiates to (a + b·x² − b·x²)/(a·(a + b·x²)^(3/2)), which is
    // the integrand for any signs. For a = 4, b = 1 it is x/(4·√(4 + x²)).
    return antiderivative_result(make_mul(ctx, {num(ctx, ab->first.reciprocal()), make_symbol(ctx, var),
                                                make_pow(ctx, base, num(ctx, Rational(-1, 2)))}),
                                 "∫(a+bx²)^(-3/2) dx = x/(a·√(a+bx²))");
}

// Rule: 1/(a + b·x²)^k by the reduction in k.
std::optional<IntegrationResult> rule_reciprocal_binomial_power_reduction(Context& ctx, const Expr& integrand,
                                                                          const std::string& var) {
    if (!integrand.is_pow() || integrand.operand_count() != 2 || !integrand.operand(1).is_integer()) return std::nullopt;
    const Rational e = expr_numeric_value(integrand.operand(1));
    // Only integer exponents with −30 <= e <= −2 pass, so k = −e lies from 2 to 30.
    if (e >= Rational(-1) || e < Rational(-kMaxBinomialReductionPower)) return std::nullopt;
    const long k = -e.numerator().get_si();
    const Expr& B = integrand.operand(0);
    std::optional<std::pair<Rational, Rational>> ab = read_binomial(B, var);
    if (!ab) return std::nullopt;
    const Rational& a = ab->first;
    const Rational& b = ab->second;
    // a·b > 0 keeps √(ab) and √(b/a) real; with mixed signs I(1) would be logarithmic, and this
    // rule does not build it.
    if (!(a * b).is_positive()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr minus_one = make_small_integer(ctx, -1);
    const auto sqrt_of = [&](const Rational& v) { return make_function_call(ctx, fn::sqrt, {num(ctx, v)}); };
    // ∫dx/(a + b·x²) = atan(√(b/a)·x)/√(ab) for a > 0; for a, b < 0 the
    // integrand is −1/(|a| + |b|·x²), so the same form takes a minus sign.
    Expr I = make_mul(ctx, {num(ctx, Rational(a.sign())), make_pow(ctx, sqrt_of(a * b), minus_one),
                            make_function_call(ctx, fn::atan, {make_mul(ctx, {sqrt_of(b / a), x})})});
    for (long m = 1; m < k; ++m) {
        const Rational two_m_a = Rational(2 * m) * a;
        Expr T1 = make_mul(ctx, {num(ctx, two_m_a.reciprocal()), x, make_pow(ctx, B, num(ctx, Rational(-m)))});
        Expr T2 = make_mul(ctx, {num(ctx, Rational(2 * m - 1) / two_m_a), std::move(I)});
        I = make_add(ctx, {std::move(T1), std::move(T2)});
    }
    return antiderivative_result(std::move(I), "∫1/(a+bx²)^k dx (reduction)");
}

}  // namespace tovalix

// Rules of the table for quotients of atan of the bare variable.
#include "integrate/rules_atan_forms.h"

#include "expr/function_names.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

using namespace rule_shapes;

std::optional<IntegrationResult> rule_atan_squared_over_var_nonelementary(Context&, const Expr& integrand,
                                                                         const std::string& var) {
    // Exactly two factors are required, so a constant multiple such as 3·atan(x)²/x has three
    // operands and declines here.
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    bool reciprocal = false, square = false;
    for (const Expr& f : integrand.operands()) {
        // Each factor must be x^(-1) or atan(x)^2, in either order; any other factor declines at
        // once.
        if (is_power_with_exponent(f, Rational(-1)) && is_var(f.operand(0), var))
            reciprocal = true;
        else if (is_power_with_exponent(f, Rational(2)) && is_call_of_var(f.operand(0), fn::atan, var))
            square = true;
        else
            return std::nullopt;
    }
    // Both flags are needed because two equal factors, such as x^(-1)·x^(-1), set only one of
    // them.
    if (!reciprocal || !square) return std::nullopt;
    return verdict(integrand, "∫atan(x)²/x dx involves Li₂ (dilogarithm, non-elementary)");
}

std::optional<IntegrationResult> rule_atan_over_one_plus_square(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    // Accepts a reciprocal whose sum has exactly two terms, 1 and the bare x^2, in either order;
    // 2x^2 + 1 fails because 2·x^2 is a product, not a power.
    const auto one_plus_square = [&](const Expr& e) {
        if (!is_reciprocal_of_sum(e) || e.operand(0).operand_count() != 2) return false;
        const Expr& p = e.operand(0).operand(0);
        const Expr& q = e.operand(0).operand(1);
        const auto square = [&](const Expr& t) { return is_power_with_exponent(t, Rational(2)) && is_var(t.operand(0), var); };
        const auto one = [&](const Expr& t) { return is_number_equal(t, Rational(1)); };
        return (one(p) && square(q)) || (square(p) && one(q));
    };
    const Expr& p = integrand.operand(0);
    const Expr& q = integrand.operand(1);
    if (!((is_call_of_var(p, fn::atan, var) && one_plus_square(q)) || (is_call_of_var(q, fn::atan, var) && one_plus_square(p))))
        return std::nullopt;
    // Built from a fresh symbol for var; differentiating (1/2)·atan(x)² gives
    // (1/2)·2·atan(x)·1/(1+x²), which is the integrand.
    const Build b{ctx};
    return answer(b.mul({b.num(1, 2), b.pow(b.call(fn::atan, make_symbol(ctx, var)), 2)}), "∫atan(x)/(1+x²) dx = atan²(x)/2");
}

}  // namespace tovalix

// Rules of the table for the inverse trigonometric and inverse hyperbolic functions of the bare variable.
#include "integrate/rules_inverse_trig_powers.h"

#include <vector>

#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

using namespace rule_shapes;

namespace {

// √(1 - x²) as a call of sqrt.
Expr root_one_minus_square(const Build& b, const Expr& x) {
    // Builds 1 - x² as the sum of 1 and -1·x². The asin, acos, asin², acos², x·asin, x·acos,
    // x·asin² and x·acos² forms all reuse this term.
    return b.call(fn::sqrt, b.add({b.num(1), b.mul({b.num(-1), b.pow(x, 2)})}));
}

}  // namespace

std::optional<IntegrationResult> rule_inverse_trig(Context& ctx, const Expr& integrand, const std::string& var) {
    // Accepts only a one-argument call whose argument is the bare variable, so atan(2x) or
    // atan(x+1) declines. The name is checked below, and any other function falls through to the
    // nullopt at the end.
    if (!integrand.is_function() || integrand.operand_count() != 1 || !is_var(integrand.operand(0), var)) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    // x·F(x) is the common first term of every integration-by-parts result here, and it reuses the
    // integrand itself. For example, for asin the value is x·asin(x) + √(1-x²).
    const Expr xF = b.mul({x, integrand});
    const std::string& n = integrand.name();
    if (n == fn::atan)
        return answer(b.add({xF, b.mul({b.num(-1, 2), b.call(fn::log, b.add({b.num(1), b.pow(x, 2)}))})}),
                      "∫atan(x) dx = x·atan(x) - ½·log(1+x²)");
    if (n == fn::asin) return answer(b.add({xF, root_one_minus_square(b, x)}), "∫asin(x) dx = x·asin(x) + √(1-x²)");
    if (n == fn::acos)
        return answer(b.add({xF, b.mul({b.num(-1), root_one_minus_square(b, x)})}), "∫acos(x) dx = x·acos(x) - √(1-x²)");
    // The hyperbolic cases keep the same x·F(x) lead with the sign of the root flipped. acosh uses
    // √(x²-1), written as x² + (-1).
    if (n == fn::asinh)
        return answer(b.add({xF, b.mul({b.num(-1), b.call(fn::sqrt, b.add({b.num(1), b.pow(x, 2)}))})}),
                      "∫asinh(x) dx = x·asinh(x) - √(1+x²)");
    if (n == fn::acosh)
        return answer(b.add({xF, b.mul({b.num(-1), b.call(fn::sqrt, b.add({b.pow(x, 2), b.num(-1)}))})}),
                      "∫acosh(x) dx = x·acosh(x) - √(x²-1)");
    if (n == fn::atanh)
        return answer(b.add({xF, b.mul({b.num(1, 2), b.call(fn::log, b.add({b.num(1), b.mul({b.num(-1), b.pow(x, 2)})}))})}),
                      "∫atanh(x) dx = x·atanh(x) + ½·log(1-x²)");
    return std::nullopt;
}

std::optional<IntegrationResult> rule_inverse_trig_over_sqrt(Context& ctx, const Expr& integrand, const std::string& var) {
    // Only a product can hold both the inverse function and the reciprocal root.
    if (!integrand.is_mul()) return std::nullopt;
    Rational c(1);
    const Expr* function = nullptr;
    bool root = false;
    std::vector<Expr> constants;
    // Sorts every factor. Numbers are folded into the rational c. The first atan or atanh of the
    // variable becomes the function. x^(-1/2) or sqrt(x)^-1 sets root. Other factors free of the
    // variable are kept aside as constants, and anything else declines. A second atan factor is
    // not free of the variable, so it declines.
    for (const Expr& f : integrand.operands()) {
        if (f.is_number()) {
            c = c * expr_numeric_value(f);
        } else if (!function && (is_call_of_var(f, fn::atan, var) || is_call_of_var(f, fn::atanh, var))) {
            function = &f;
        } else if (is_power_with_exponent(f, Rational(-1, 2)) && is_var(f.operand(0), var)) {
            root = true;
        } else if (is_power_with_exponent(f, Rational(-1)) && is_call_of_var(f.operand(0), fn::sqrt, var)) {
            root = true;
        } else if (is_free_of_variable(f, var)) {
            constants.push_back(f);
        } else {
            return std::nullopt;
        }
    }
    // Both the function and some form of 1/√x are required. Otherwise, for example, 3·atan(x)
    // declines here and is left to other slots.
    if (!function || !root) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    // s = √x is the substitution t = √x that both closed forms are written in.
    const Expr s = b.call(fn::sqrt, x);
    Expr S;
    const char* method = nullptr;
    if (function->name() == fn::atanh) {
        S = b.add({b.mul({b.num(2), s, b.call(fn::atanh, x)}), b.mul({b.num(-2), b.call(fn::atanh, s)}),
                   b.mul({b.num(2), b.call(fn::atan, s)})});
        method = "∫atanh(x)/√x dx (t=√x 闭式)";
    } else {
        const Expr r = b.call(fn::sqrt, b.num(2));
        const Expr A = b.add({x, b.mul({b.num(-1), r, s}), b.num(1)});
        const Expr B = b.add({x, b.mul({r, s}), b.num(1)});
        S = b.add({b.mul({b.num(2), s, b.call(fn::atan, x)}), b.mul({b.mul({b.num(-1, 2), r}), b.call(fn::log, b.mul({A, b.inv(B)}))}),
                   b.mul({b.num(-1), r, b.call(fn::atan, b.add({b.mul({r, s}), b.num(-1)}))}),
                   b.mul({b.num(-1), r, b.call(fn::atan, b.add({b.mul({r, s}), b.num(1)}))})});
        method = "∫atan(x)/√x dx (t=√x 闭式)";
    }
    // The result is c·K₁·…·S. The collected constants stay as unevaluated factors, in the order
    // they appeared, after the folded number.
    std::vector<Expr> factors{b.num(c)};
    for (Expr& k : constants) factors.push_back(std::move(k));
    factors.push_back(std::move(S));
    return answer(b.mul(std::move(factors)), method);
}

std::optional<IntegrationResult> rule_inverse_trig_squared(Context& ctx, const Expr& integrand, const std::string& var) {
    // Matches only F(x)^2 with F exactly asin or acos of the bare variable. For example,
    // asin(2x)^2 or asin(x)^3 declines.
    if (!is_power_with_exponent(integrand, Rational(2))) return std::nullopt;
    const Expr& f = integrand.operand(0);
    const bool asin = is_call_of_var(f, fn::asin, var);
    if (!asin && !is_call_of_var(f, fn::acos, var)) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    // The three terms are x·F², ±2·√(1-x²)·F and -2x. Only the middle sign depends on the
    // function, since d/dx acos = -d/dx asin.
    Expr value = b.add({b.mul({x, integrand}), b.mul({b.num(asin ? 2 : -2), root_one_minus_square(b, x), f}),
                        b.mul({b.num(-2), x})});
    return answer(std::move(value), asin ? "∫asin²(x) dx = x·asin² + 2√(1−x²)asin − 2x"
                                         : "∫acos²(x) dx = x·acos² − 2√(1−x²)acos − 2x");
}

std::optional<IntegrationResult> rule_var_times_inverse_trig(Context& ctx, const Expr& integrand, const std::string& var) {
    // Needs exactly two factors. The matcher is tried in both orders so that x·atan(x) and
    // atan(x)·x are both found.
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    std::optional<std::string> name = match_var_times_inverse_trig(integrand.operand(0), integrand.operand(1), var);
    if (!name) name = match_var_times_inverse_trig(integrand.operand(1), integrand.operand(0), var);
    if (!name) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr F = b.call(name->c_str(), x);
    if (*name == fn::atan)
        return answer(b.add({b.mul({b.num(1, 2), b.add({b.pow(x, 2), b.num(1)}), F}), b.mul({b.num(-1, 2), x})}),
                      "∫x·atan(x) dx = (x²+1)/2·atan(x) - x/2");
    // asin and acos share the lead (2x² - 1)/4·F(x) and differ only in the sign of x·√(1-x²)/4.
    // Any name the matcher returns other than atan or asin gets the acos form below.
    const Expr lead = b.mul({b.num(1, 4), b.add({b.mul({b.num(2), b.pow(x, 2)}), b.num(-1)}), F});
    if (*name == fn::asin) return answer(b.add({lead, b.mul({b.num(1, 4), x, root_one_minus_square(b, x)})}), "∫x·asin(x) dx");
    return answer(b.add({lead, b.mul({b.num(-1, 4), x, root_one_minus_square(b, x)})}), "∫x·acos(x) dx");
}

std::optional<IntegrationResult> rule_var_times_inverse_trig_squared(Context& ctx, const Expr& integrand,
                                                                    const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    // Returns the name when e is atan, asin or acos of the bare variable raised to exactly 2, and
    // nullptr otherwise.
    const auto square_name = [&](const Expr& e) -> const char* {
        if (!is_power_with_exponent(e, Rational(2))) return nullptr;
        for (const char* n : {fn::atan, fn::asin, fn::acos})
            if (is_call_of_var(e.operand(0), n, var)) return n;
        return nullptr;
    };
    const char* name = nullptr;
    bool variable = false;
    // With two factors, one must be the bare variable and the other the square. Two squares leave
    // variable false, and x·x leaves name null, so both decline at the next check.
    for (const Expr& f : integrand.operands()) {
        if (is_var(f, var))
            variable = true;
        else if (const char* n = square_name(f))
            name = n;
        else
            return std::nullopt;
    }
    if (!variable || !name) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr F = b.call(name, x);
    const Expr F2 = b.pow(F, 2);
    const std::string n = name;
    if (n == fn::atan)
        return answer(b.add({b.mul({b.num(1, 2), b.add({b.pow(x, 2), b.num(1)}), F2}), b.mul({b.num(-1), x, F}),
                             b.mul({b.num(1, 2), b.call(fn::log, b.add({b.num(1), b.pow(x, 2)}))})}),
                      "∫x·atan(x)² dx = (x²+1)/2·atan²(x) − x·atan(x) + ½·log(1+x²)");
    // For asin and acos the result is x²/2·F² - F²/4 ± x·√(1-x²)·F/2 + (1 - 2x²)/8. The ± is + for
    // asin and - for acos.
    const Expr tail = b.mul({b.num(1, 8), b.add({b.num(1), b.mul({b.num(-2), b.pow(x, 2)})})});
    const Expr lead = b.mul({b.num(1, 2), b.pow(x, 2), F2});
    const Expr second = b.mul({b.num(-1, 4), F2});
    if (n == fn::asin)
        return answer(b.add({lead, second, b.mul({b.num(1, 2), x, root_one_minus_square(b, x), F}), tail}), "∫x·asin(x)² dx");
    return answer(b.add({lead, second, b.mul({b.num(-1, 2), x, root_one_minus_square(b, x), F}), tail}), "∫x·acos(x)² dx");
}

}  // namespace tovalix

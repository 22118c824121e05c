// Integration rules for the exponential function (slots 4, 5, 10, 66 and 69).
#include "integrate/rules_exponential.h"

#include <utility>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"
#include "integrate/rule_table.h"

namespace tovalix {

namespace {

using rule_shapes::num;
using rule_shapes::call;

// exp(−x²): the argument a product of exactly −1 and x².
bool is_gaussian(const Expr& e, const std::string& var) {
    // Only the exact argument −1·x² passes, in either operand order; exp(-2x²) or exp(-x²+1) fail.
    if (!e.is_function() || e.name() != fn::exp || e.operand_count() != 1) return false;
    const Expr& u = e.operand(0);
    if (!u.is_mul() || u.operand_count() != 2) return false;
    for (std::size_t i = 0; i < 2; ++i)
        if (is_number_equal(u.operand(i), Rational(-1)) && is_var_squared(u.operand(1 - i), var)) return true;
    return false;
}

bool is_erf_of_var(const Expr& e, const std::string& var) {
    return is_named_function_of_var(e, fn::Erf, var) || is_named_function_of_var(e, fn::Erfc, var);
}

}  // namespace

// Rule: e^x·Erf(x), e^x·Erfc(x), completing the square x − x² = 1/4 − (x − 1/2)².
std::optional<IntegrationResult> rule_exp_times_erf(Context& ctx, const Expr& integrand, const std::string& var) {
    // Two factors only: e^x and Erf(x) or Erfc(x) of the bare variable, in either order; a third
    // factor or a repeated kind declines.
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    bool has_exp = false, has_erf = false, is_erfc = false;
    for (const Expr& f : integrand.operands()) {
        if (is_named_function_of_var(f, fn::exp, var)) has_exp = true;
        else if (is_erf_of_var(f, var)) has_erf = true, is_erfc = f.name() == fn::Erfc;
        else return std::nullopt;
    }
    if (!has_exp || !has_erf) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    // E·G is e^(1/4)·Erf(x − 1/2), whose derivative is (2/√π)e^(1/4 − (x − 1/2)²) = (2/√π)e^(x −
    // x²), exactly the extra term that comes from differentiating e^x·Erf(x).
    const Expr E = call(ctx, fn::exp, num(ctx, Rational(1, 4)));
    const Expr G = call(ctx, fn::Erf, make_add(ctx, {x, num(ctx, Rational(-1, 2))}));
    const Expr first = make_mul(ctx, {call(ctx, fn::exp, x), call(ctx, is_erfc ? fn::Erfc : fn::Erf, x)});
    // G stays Erf in both cases and only its sign flips: it is positive for Erfc, because Erfc′ =
    // −Erf′ makes the extra term negative.
    Expr second = is_erfc ? make_mul(ctx, {E, G}) : make_mul(ctx, {make_small_integer(ctx, -1), E, G});
    return antiderivative_result(make_add(ctx, {first, std::move(second)}),
                                 is_erfc ? "∫e^x·erfc(x) dx = e^x·erfc(x) + e^{1/4}erf(x−1/2)"
                                         : "∫e^x·erf(x) dx = e^x·erf(x) − e^{1/4}erf(x−1/2)");
}

// Rule: e^(−x²)·Erf(x), e^(−x²)·Erfc(x), since Erf′ = (2/√π)·e^(−x²).
std::optional<IntegrationResult> rule_gaussian_times_erf(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    bool has_gauss = false, has_erf = false, is_erfc = false;
    for (const Expr& f : integrand.operands()) {
        if (is_gaussian(f, var)) has_gauss = true;
        else if (is_erf_of_var(f, var)) has_erf = true, is_erfc = f.name() == fn::Erfc;
        else return std::nullopt;
    }
    if (!has_gauss || !has_erf) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    // Check: (√π/4)·2·Erf·(2/√π)e^(−x²) = Erf·e^(−x²); the Erfc case needs the factor −1 that
    // comes from Erfc′ = −Erf′.
    const Expr F2 = make_pow(ctx, call(ctx, is_erfc ? fn::Erfc : fn::Erf, x), make_small_integer(ctx, 2));
    const Expr Q = make_mul(ctx, {call(ctx, fn::sqrt, make_pi(ctx)), num(ctx, Rational(1, 4))});
    return antiderivative_result(make_mul(ctx, {num(ctx, Rational(is_erfc ? -1 : 1)), Q, F2}),
                                 is_erfc ? "∫e^{−x²}erfc dx = −(√π/4)erfc²" : "∫e^{−x²}erf dx = (√π/4)erf²");
}

// Verdict on x^n/(1 ± e^x). Only the exact shape: a further factor that
// depends on x (a second reciprocal such as (1 + e^(−x))^(−1), which makes
// x·e^x/(1 + e^x)² elementary) makes the rule decline.
std::optional<IntegrationResult> rule_power_over_one_plus_exp_nonelementary(Context&, const Expr& integrand,
                                                                            const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    int powers = 0, denominators = 0;
    const auto is_exp_x = [&](const Expr& t) { return is_named_function_of_var(t, fn::exp, var); };
    for (const Expr& f : integrand.operands()) {
        // Numeric factors are the constant c and are skipped; no factor count is required.
        if (f.is_number()) continue;
        // x, or x^k with k a positive integer, counts as the power; x^(1/2) falls through and,
        // since it depends on x, declines.
        if (is_the_variable(f, var) ||
            (f.is_pow() && f.operand_count() == 2 && is_the_variable(f.operand(0), var) && f.operand(1).is_integer() &&
             expr_numeric_value(f.operand(1)).is_positive())) {
            ++powers;
            continue;
        }
        // A (sum)^(−1) counts as the denominator when every term is 1, e^x or −1·e^x (−1 first)
        // and both kinds occur, e.g. (1 + e^x)^(−1) or (1 − e^x)^(−1); e^(−x) is not e^x and
        // fails.
        if (f.is_pow() && f.operand_count() == 2 && is_number_equal(f.operand(1), Rational(-1)) &&
            f.operand(0).is_add()) {
            bool all = true, one = false, exp_term = false;
            for (const Expr& t : f.operand(0).operands()) {
                if (is_number_equal(t, Rational(1))) one = true;
                else if (is_exp_x(t)) exp_term = true;
                else if (t.is_mul() && t.operand_count() == 2 && is_number_equal(t.operand(0), Rational(-1)) &&
                         is_exp_x(t.operand(1)))
                    exp_term = true;
                else all = false;
            }
            if (all && one && exp_term) {
                ++denominators;
                continue;
            }
        }
        if (!is_free_of_variable(f, var)) return std::nullopt;
    }
    // Exactly one of each is required: x·x·(1+e^x)^(−1), or a squared denominator written as two
    // factors, counts two and declines.
    if (powers != 1 || denominators != 1) return std::nullopt;
    // The verdict has ok false and non_elementary true, with the integrand itself as value.
    return IntegrationResult{false, integrand, "∫x^n/(1±e^x) dx is non-elementary (dilogarithmic)", true};
}

// Rule: x²·e^(−x²) by parts, u = x, dv = x·e^(−x²) dx.
std::optional<IntegrationResult> rule_square_times_gaussian(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    bool square = false, gaussian = false;
    // A factor matching neither shape leaves one of the two flags false, so the check below
    // declines.
    for (const Expr& f : integrand.operands()) {
        if (is_var_squared(f, var)) square = true;
        else if (is_gaussian(f, var)) gaussian = true;
    }
    if (!square || !gaussian) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr g = call(ctx, fn::exp, make_mul(ctx, {make_small_integer(ctx, -1), make_pow(ctx, x, make_small_integer(ctx, 2))}));
    // The full table is walked for ∫e^(−x²); a non-elementary verdict is accepted as well, and its
    // value is used as that integral.
    IntegrationResult sub = apply_integration_rule_table(ctx, g, var);
    if (!sub.ok && !sub.non_elementary) return std::nullopt;
    // Parts with v = −e^(−x²)/2 give −x·e^(−x²)/2 + (1/2)∫e^(−x²); the first term differentiates
    // to x²·e^(−x²) − e^(−x²)/2, and the second term cancels the −e^(−x²)/2.
    Expr value = make_add(ctx, {make_mul(ctx, {num(ctx, Rational(-1, 2)), x, g}),
                                make_mul(ctx, {num(ctx, Rational(1, 2)), sub.value})});
    // The result is flagged non-elementary with ok false, whatever sub was, and carries the closed
    // form as value.
    return IntegrationResult{false, std::move(value), "∫x²·e^(-x²) dx via parts (erf)", true};
}

// Rule: x·e^(a·x)·sin(b·x), x·e^(a·x)·cos(b·x) by parts.
std::optional<IntegrationResult> rule_var_exp_trig(Context& ctx, const Expr& integrand, const std::string& var) {
    // Exactly three factors are required: x, e^(a·x) and sin(b·x) or cos(b·x); a repeated kind
    // overwrites its slot and leaves another unset, so it declines below.
    if (!integrand.is_mul() || integrand.operand_count() != 3) return std::nullopt;
    std::optional<Rational> a, b;
    bool has_x = false, is_sin = false;
    for (const Expr& f : integrand.operands()) {
        if (is_the_variable(f, var)) {
            has_x = true;
        } else if (f.is_function() && f.operand_count() == 1 && f.name() == fn::exp) {
            // The argument must match a rational multiple of x; otherwise the rule declines at
            // once.
            a = match_linear_multiple_of_var(f.operand(0), var);
            if (!a) return std::nullopt;
        } else if (f.is_function() && f.operand_count() == 1 && (f.name() == fn::sin || f.name() == fn::cos)) {
            b = match_linear_multiple_of_var(f.operand(0), var);
            if (!b) return std::nullopt;
            is_sin = f.name() == fn::sin;
        } else {
            return std::nullopt;
        }
    }
    if (!has_x || !a || !b) return std::nullopt;
    const Rational D = *a * *a + *b * *b;
    // D = a² + b² is zero only for a = b = 0, where the divisions below would fail.
    if (D.is_zero()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr E = call(ctx, fn::exp, make_mul(ctx, {num(ctx, *a), x}));
    const Expr bx = make_mul(ctx, {num(ctx, *b), x});
    const Expr S = call(ctx, fn::sin, bx);
    const Expr C = call(ctx, fn::cos, bx);
    const Rational a2b2 = *a * *a - *b * *b;
    const Rational two_ab = Rational(2) * *a * *b;
    const auto lin = [&](const Rational& p, const Expr& P, const Rational& q, const Expr& Q) {
        return make_add(ctx, {make_mul(ctx, {num(ctx, p), P}), make_mul(ctx, {num(ctx, q), Q})});
    };
    Expr first, second;
    if (is_sin) {
        // Parts with u = x: ∫e^(ax)sin(bx) = e^(ax)(a·sin − b·cos)/D, and second is the integral
        // of that, e^(ax)((a² − b²)sin − 2ab·cos)/D². Example a = b = 1: x·e^x(sin x − cos x)/2 +
        // e^x·cos x/2.
        first = make_mul(ctx, {E, lin(*a, S, -*b, C), num(ctx, D.reciprocal())});
        second = make_mul(ctx, {E, lin(a2b2, S, -two_ab, C), num(ctx, (D * D).reciprocal())});
    } else {
        // For cosine, ∫e^(ax)cos(bx) = e^(ax)(a·cos + b·sin)/D, and its integral is e^(ax)((a² −
        // b²)cos + 2ab·sin)/D².
        first = make_mul(ctx, {E, lin(*a, C, *b, S), num(ctx, D.reciprocal())});
        second = make_mul(ctx, {E, lin(a2b2, C, two_ab, S), num(ctx, (D * D).reciprocal())});
    }
    // x·first − second is the parts formula x·F − ∫F.
    Expr value = make_add(ctx, {make_mul(ctx, {x, std::move(first)}), make_mul(ctx, {make_small_integer(ctx, -1), std::move(second)})});
    return antiderivative_result(std::move(value), "∫x·e^{ax}·sin/cos(bx) dx (integration by parts)");
}

}  // namespace tovalix

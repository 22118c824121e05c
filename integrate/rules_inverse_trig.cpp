// Integration rules for inverse trigonometric and inverse hyperbolic functions (slots 28 and 46).
#include "integrate/rules_inverse_trig.h"

#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

namespace {

using rule_shapes::num;
using rule_shapes::call;

// These are the five functions whose derivative shapes is_derivative_factor recognises; atan is
// not among them.
bool is_inverse_name(const std::string& f) {
    return f == fn::asin || f == fn::acos || f == fn::atanh || f == fn::asinh || f == fn::acosh;
}

// Tests whether a factor equals F′ for the named F, up to sign. acos has the same shape as asin,
// and its minus sign is applied by the caller.
bool is_derivative_factor(const Expr& factor, const std::string& name, const std::string& var) {
    if (!factor.is_pow() || factor.operand_count() != 2 || !factor.operand(1).is_number()) return false;
    const Rational e = expr_numeric_value(factor.operand(1));
    const Expr& B = factor.operand(0);
    // atanh accepts only (1 − x²)^(−1), never a square-root form.
    if (name == fn::atanh) return e.is_minus_one() && B.is_add() && classify_unit_quadratic(var, B) == 'm';
    const char want = (name == fn::asin || name == fn::acos) ? 'm' : name == fn::asinh ? 'p' : 's';
    // The other four accept either q^(−1/2) for a sum q or sqrt(q)^(−1), where q has the kind
    // wanted.
    if (e.is_minus_one_half() && B.is_add()) return classify_unit_quadratic(var, B) == want;
    if (e.is_minus_one() && B.is_function() && B.name() == fn::sqrt && B.operand_count() == 1)
        return classify_unit_quadratic(var, B.operand(0)) == want;
    return false;
}

}  // namespace

char classify_unit_quadratic(const std::string& var, const Expr& q) {
    if (!q.is_add()) return 0;
    // c0 sums the constant terms and c2 sums the x² coefficients; a coefficient may sit on either
    // side of x².
    Rational c0(0), c2(0);
    for (const Expr& t : q.operands()) {
        if (t.is_number()) {
            c0 += expr_numeric_value(t);
        } else if (is_var_squared(t, var)) {
            c2 += Rational(1);
        } else if (t.is_mul() && t.operand_count() == 2 &&
                   ((t.operand(0).is_number() && is_var_squared(t.operand(1), var)) ||
                    (t.operand(1).is_number() && is_var_squared(t.operand(0), var)))) {
            c2 += expr_numeric_value(t.operand(0).is_number() ? t.operand(0) : t.operand(1));
        } else {
            // Any other term, for example x or x³, means the sum is not of this kind.
            return 0;
        }
    }
    // No scaling is applied: 2 − 2·x² gives c0 = 2, c2 = −2, so it returns 0.
    if (c0.is_one() && c2.is_minus_one()) return 'm';
    if (c0.is_one() && c2.is_one()) return 'p';
    if (c0.is_minus_one() && c2.is_one()) return 's';
    return 0;
}

// Rule: atan(√x), asin(√x) by parts.
std::optional<IntegrationResult> rule_inverse_trig_of_sqrt(Context& ctx, const Expr& integrand, const std::string& var) {
    // Only f(√x) with the radicand exactly the variable matches.
    if (!integrand.is_function() || integrand.operand_count() != 1) return std::nullopt;
    const Expr& r = integrand.operand(0);
    if (!r.is_function() || r.name() != fn::sqrt || r.operand_count() != 1 || !is_the_variable(r.operand(0), var))
        return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr R = call(ctx, fn::sqrt, x);
    const Expr minus_one = make_small_integer(ctx, -1);
    // By parts, ∫x/(2√x·(1 + x)) dx becomes ∫t²/(1 + t²) dt = t − atan t with t = √x.
    if (integrand.name() == fn::atan)
        return antiderivative_result(make_add(ctx, {make_mul(ctx, {x, integrand}), make_mul(ctx, {minus_one, R}), integrand}),
                                     "∫atan(√x) dx = x·atan(√x) − √x + atan(√x)");
    if (integrand.name() == fn::asin) {
        const Expr W = call(ctx, fn::sqrt, make_add(ctx, {make_small_integer(ctx, 1), make_mul(ctx, {minus_one, x})}));
        return antiderivative_result(make_add(ctx, {make_mul(ctx, {x, integrand}), make_mul(ctx, {num(ctx, Rational(1, 2)), R, W}),
                                                    make_mul(ctx, {num(ctx, Rational(-1, 2)), integrand})}),
                                     "∫asin(√x) dx = x·asin(√x) + ½√x√(1−x) − ½asin(√x)");
    }
    return std::nullopt;
}

// Rule: c·F^k·F′ by u = F. The power stays a Rational, so k + 1 cannot wrap.
std::optional<IntegrationResult> rule_inverse_trig_power_times_derivative(Context& ctx, const Expr& integrand,
                                                                          const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    // c multiplies the numeric factors, constants keeps other factors free of x, F is the inverse
    // call, k is its power, and derivative_seen allows one F′ factor.
    Rational c(1);
    std::vector<Expr> constants;
    const Expr* F = nullptr;
    Rational k(1);
    bool derivative_seen = false;
    for (const Expr& f : integrand.operands()) {
        if (f.is_number()) {
            c *= expr_numeric_value(f);
            continue;
        }
        if (!f.is_symbol() && is_free_of_variable(f, var)) {
            constants.push_back(f);
            continue;
        }
        if (f.is_symbol() && !is_the_variable(f, var)) {
            constants.push_back(f);
            continue;
        }
        // Only the first inverse call on x becomes F; a second one is then tested as a derivative
        // and declines.
        if (!F && f.is_function() && f.operand_count() == 1 && is_the_variable(f.operand(0), var) && is_inverse_name(f.name())) {
            F = &f;
            continue;
        }
        // F^k needs an integer exponent k ≥ 1.
        if (!F && f.is_pow() && f.operand_count() == 2 && f.operand(1).is_integer() &&
            expr_numeric_value(f.operand(1)) >= Rational(1) && f.operand(0).is_function() &&
            f.operand(0).operand_count() == 1 && is_the_variable(f.operand(0).operand(0), var) &&
            is_inverse_name(f.operand(0).name())) {
            F = &f.operand(0);
            k = expr_numeric_value(f.operand(1));
            continue;
        }
        if (derivative_seen) return std::nullopt;
        if (F) {
            if (!is_derivative_factor(f, F->name(), var)) return std::nullopt;
        } else {
            // Before F is known, the factor passes if it fits any of the five shapes. Loop 610
            // rechecks it against F's actual name.
            bool any = false;
            for (const char* name : {fn::asin, fn::acos, fn::atanh, fn::asinh, fn::acosh})
                if (is_derivative_factor(f, name, var)) any = true;
            if (!any) return std::nullopt;
        }
        derivative_seen = true;
    }
    if (!F || !derivative_seen) return std::nullopt;
    bool confirmed = false;
    for (const Expr& f : integrand.operands())
        if (!is_free_of_variable(f, var) && is_derivative_factor(f, F->name(), var)) confirmed = true;
    if (!confirmed) return std::nullopt;
    const std::string& name = F->name();
    const Rational k1 = k + Rational(1);
    // For example, 3·acos(x)²·(1 − x²)^(−1/2) gives k1 = 3 and cc = −1, which yields −acos(x)³.
    const Rational cc = c * Rational(name == fn::acos ? -1 : 1) / k1;
    std::vector<Expr> factors{num(ctx, cc)};
    for (const Expr& e : constants) factors.push_back(e);
    factors.push_back(make_pow(ctx, *F, num(ctx, k1)));
    const char* method = name == fn::asin    ? "∫asin(x)^k/√(1−x²) dx (u 代换)"
                         : name == fn::acos  ? "∫acos(x)^k/√(1−x²) dx (u 代换)"
                         : name == fn::atanh ? "∫atanh(x)^k/(1−x²) dx (u 代换)"
                         : name == fn::asinh ? "∫asinh(x)^k/√(1+x²) dx (u 代换)"
                                           : "∫acosh(x)^k/√(x²−1) dx (u 代换)";
    return antiderivative_result(make_mul(ctx, std::move(factors)), method);
}

}  // namespace tovalix

// Integration rules for quotients of log(x) (slots 21, 24 and 37).
#include "integrate/rules_logarithmic.h"

#include <utility>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

namespace {

using rule_shapes::num;
using rule_shapes::call;

// Bare log of the variable, one operand. Used by all three rules below.
bool is_log_x(const Expr& e, const std::string& var) { return is_named_function_of_var(e, fn::log, var); }

}  // namespace

// Rule: log(x)/(1 − x)².
std::optional<IntegrationResult> rule_log_over_square_linear(Context& ctx, const Expr& integrand, const std::string& var) {
    // Exactly two factors are needed: log(x) and (…)^-2. Any other factor leaves L or D false and
    // declines.
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    bool L = false, D = false;
    for (const Expr& f : integrand.operands()) {
        if (is_log_x(f, var)) {
            L = true;
        } else if (f.is_pow() && f.operand_count() == 2 && is_number_equal(f.operand(1), Rational(-2)) &&
                   f.operand(0).is_add()) {
            // The base must be exactly 1 + (-1)·x. The variable term must be a product, and a
            // later number overwrites an earlier p. p and q start at 0, so a missing term fails
            // the test at the end.
            Rational p(0), q(0);
            bool spoiled = false;
            for (const Expr& t : f.operand(0).operands()) {
                if (t.is_number()) p = expr_numeric_value(t);
                else if (std::optional<Rational> k = match_linear_multiple_of_var(t, var); k && t.is_mul()) q = *k;
                else spoiled = true;
            }
            D = !spoiled && p.is_one() && q.is_minus_one();
        }
    }
    if (!L || !D) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr minus_one = make_small_integer(ctx, -1);
    const Expr w = make_add(ctx, {make_small_integer(ctx, 1), make_mul(ctx, {minus_one, x})});
    const Expr log_x = call(ctx, fn::log, x);
    // Checked by differentiation: log x/(1-x) gives 1/(x(1-x)) + log x/(1-x)², and 1/(x(1-x)) =
    // 1/x + 1/(1-x), which the log(1-x) and -log x terms cancel.
    return antiderivative_result(make_add(ctx, {make_mul(ctx, {log_x, make_pow(ctx, w, minus_one)}), call(ctx, fn::log, w),
                                                make_mul(ctx, {minus_one, log_x})}),
                                 "∫log(x)/(1−x)² dx = log x/(1−x) + log(1−x) − log x");
}

// Rule: c·log(x)^n/x. The exponent stays a Rational, so n + 1 cannot wrap.
std::optional<IntegrationResult> rule_log_power_over_var(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    Rational c(1);
    bool X = false;
    const Expr* F = nullptr;
    for (const Expr& f : integrand.operands()) {
        // Numeric factors fold into c. x^-1 sets X. log(x) alone, or log(x) to a numeric power,
        // becomes F, and a later such factor replaces an earlier one. Anything else declines.
        if (f.is_number()) c *= expr_numeric_value(f);
        else if (f.is_pow() && f.operand_count() == 2 && is_the_variable(f.operand(0), var) &&
                 is_number_equal(f.operand(1), Rational(-1)))
            X = true;
        else if (f.is_pow() && f.operand_count() == 2 && f.operand(1).is_number() && is_log_x(f.operand(0), var))
            F = &f;
        else if (is_log_x(f, var))
            F = &f;
        else
            return std::nullopt;
    }
    if (!X || !F) return std::nullopt;
    const Rational n = F->is_pow() ? expr_numeric_value(F->operand(1)) : Rational(1);
    // Only positive integer exponents are answered. For example, 3·x^-1·log(x)^2 gives n = 2, n1 =
    // 3 and the value 3·(1/3)·log(x)³.
    if (!n.is_integer() || !n.is_positive()) return std::nullopt;
    const Expr log_x = F->is_pow() ? F->operand(0) : *F;
    const Rational n1 = n + Rational(1);
    Expr value = make_mul(ctx, {num(ctx, n1.reciprocal()), make_pow(ctx, log_x, num(ctx, n1))});
    // c is applied as an outer factor only when it is not 1, so the plain case stays c-free.
    if (!c.is_one()) value = make_mul(ctx, {num(ctx, c), std::move(value)});
    return antiderivative_result(std::move(value), "∫log(x)^n/x dx = log(x)^(n+1)/(n+1)");
}

// Rule: c·log(x)/(p + q·x) by d/dx Li₂(z·x) = −log(1 − z·x)/x.
std::optional<IntegrationResult> rule_log_over_linear_dilog(Context& ctx, const Expr& integrand, const std::string& var) {
    // Two or three factors: log(x), one reciprocal, and at most one number. A second reciprocal
    // declines at once.
    if (!integrand.is_mul() || integrand.operand_count() < 2 || integrand.operand_count() > 3) return std::nullopt;
    Rational c(1);
    const Expr* F = nullptr;
    const Expr* R = nullptr;
    for (const Expr& f : integrand.operands()) {
        if (is_log_x(f, var)) {
            F = &f;
        } else if (f.is_pow() && f.operand_count() == 2 && is_number_equal(f.operand(1), Rational(-1))) {
            if (R) return std::nullopt;
            R = &f;
        } else if (f.is_number()) {
            c *= expr_numeric_value(f);
        } else {
            return std::nullopt;
        }
    }
    if (!F || !R) return std::nullopt;
    const Expr& base = R->operand(0);
    // The reciprocal's base must be a two-term sum p + q·x. Both terms must be present and
    // nonzero, because p is divided out to form a and q to form the outer factor.
    if (!base.is_add() || base.operand_count() != 2) return std::nullopt;
    std::optional<Rational> p, q;
    for (const Expr& t : base.operands()) {
        if (t.is_number()) p = expr_numeric_value(t);
        else if (std::optional<Rational> k = match_linear_multiple_of_var(t, var)) q = k;
        else return std::nullopt;
    }
    if (!p || !q || p->is_zero() || q->is_zero()) return std::nullopt;
    // Writes p + q·x as p·(1 + a·x). For example, log(x)/(2 + 4x) gives a = 2 and the value
    // (1/4)·(log x·log(1+2x) + Li₂(-2x)), since d/dx Li₂(-ax) = -log(1+ax)/x.
    const Rational a = *q / *p;
    const Expr x = make_symbol(ctx, var);
    const Expr y = make_add(ctx, {make_small_integer(ctx, 1), make_mul(ctx, {num(ctx, a), x})});
    const Expr z = make_mul(ctx, {num(ctx, -a), x});
    Expr sum = make_add(ctx, {make_mul(ctx, {*F, call(ctx, fn::log, y)}),
                              make_function_call(ctx, fn::Polylog, {make_small_integer(ctx, 2), z})});
    return antiderivative_result(make_mul(ctx, {num(ctx, c / *q), std::move(sum)}),
                                 a.is_positive() ? "∫c·log(x)/(1+ax) dx via Li₂" : "∫c·log(x)/(1−ax) dx via Li₂");
}

}  // namespace tovalix

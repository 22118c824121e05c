// Integration rules by substitution (slots 6, 7, 8, 25, 27, 59 and 60).
#include "integrate/rules_substitution.h"

#include <functional>
#include <set>
#include <vector>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"
#include "integrate/working_symbols.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expr_to_poly.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

using rule_shapes::num;
using rule_shapes::call;

// The product of the factors of a product other than p (all copies of p
// left out); nothing when no factor remains.
std::optional<Expr> cofactor(Context& ctx, const Expr& product, const Expr& p) {
    // Copies are dropped by equality, not by position, so for x·x·y with p = x the cofactor is y
    // alone, and x·x with p = x leaves nothing.
    std::vector<Expr> rest;
    for (const Expr& f : product.operands())
        if (!(f == p)) rest.push_back(f);
    if (rest.empty()) return std::nullopt;
    // A single remaining factor is returned as it is rather than wrapped in a one-operand product.
    if (rest.size() == 1) return rest.front();
    return make_mul(ctx, std::move(rest));
}

// Walks the factors of a product and answers with the first factor P for
// which `answer(P, W)` does, W the cofactor.
std::optional<IntegrationResult> first_factor_answer(
    Context& ctx, const Expr& integrand,
    const std::function<std::optional<Expr>(const Expr& P, const Expr& W)>& answer, const char* method) {
    // Only products are read. Operands are tried in their stored order, and the first one whose
    // answer succeeds decides the result.
    if (!integrand.is_mul()) return std::nullopt;
    for (const Expr& P : integrand.operands()) {
        std::optional<Expr> W = cofactor(ctx, integrand, P);
        // A factor that makes up the whole product, with every factor equal to it, has no cofactor
        // and is skipped.
        if (!W) continue;
        if (std::optional<Expr> value = answer(P, *W)) return antiderivative_result(std::move(*value), method);
    }
    return std::nullopt;
}

// f depends on x and is not x itself, and f′ is not a number: then k with
// W = k·f′.
std::optional<Rational> inner_derivative_multiple(Context& ctx, const Expr& f, const Expr& W, const std::string& var,
                                                  bool x_allowed) {
    if (is_free_of_variable(f, var) || (!x_allowed && is_the_variable(f, var))) return std::nullopt;
    const Expr df = differentiate(ctx, f, var);
    // A constant derivative declines, so an inner function such as 2·x + 1 is not taken here.
    if (df.is_number()) return std::nullopt;
    // Example: f = x² + 1 gives f′ = 2·x, and W = x then yields k = 1/2.
    return match_rational_multiple(ctx, W, df, var);
}

}  // namespace

std::optional<std::pair<Expr, Expr>> match_linear_form(Context& ctx, const Expr& e, const std::string& var) {
    // The bare variable is c = 1, d = 0.
    if (is_the_variable(e, var)) return std::make_pair(make_small_integer(ctx, 1), make_small_integer(ctx, 0));
    // A product matches only with exactly one factor equal to x and all others free of x. So 3·a·x
    // gives c built as 1·3·a and d = 0, while x·x declines at the second x.
    if (e.is_mul()) {
        Expr c = make_small_integer(ctx, 1);
        bool found = false;
        for (const Expr& f : e.operands()) {
            if (is_the_variable(f, var)) {
                if (found) return std::nullopt;
                found = true;
            } else if (is_free_of_variable(f, var)) {
                c = make_mul(ctx, {c, f});
            } else {
                return std::nullopt;
            }
        }
        if (!found) return std::nullopt;
        return std::make_pair(std::move(c), make_small_integer(ctx, 0));
    }
    // Terms free of x collect into d. Every other term must itself be linear and adds its own c
    // and d, so 2·x + y + 5 gives c built from 0 + 2 and d from 0 + y + 5.
    if (e.is_add()) {
        Expr c = make_small_integer(ctx, 0);
        Expr d = make_small_integer(ctx, 0);
        for (const Expr& t : e.operands()) {
            if (is_free_of_variable(t, var)) {
                d = make_add(ctx, {d, t});
                continue;
            }
            std::optional<std::pair<Expr, Expr>> m = match_linear_form(ctx, t, var);
            if (!m) return std::nullopt;
            c = make_add(ctx, {c, m->first});
            d = make_add(ctx, {d, m->second});
        }
        // A sum whose x-coefficients come out as the number zero carries no x and declines.
        if (is_zero_number(c)) return std::nullopt;
        return std::make_pair(std::move(c), std::move(d));
    }
    // Any other shape, such as x² or sin(x), declines.
    return std::nullopt;
}

std::optional<Rational> match_rational_multiple(Context& ctx, const Expr& q, const Expr& r, const std::string& var) {
    // The three tests run in order. An Error thrown by one is caught so that the next can still
    // try.
    try {
        if (canonical_simplify(ctx, q) == canonical_simplify(ctx, r)) return Rational(1);
    } catch (const Error&) {
    }
    try {
        // q + r simplifying to zero means q = −r.
        const Expr s = canonical_simplify(ctx, make_add(ctx, {q, r}));
        if (is_zero_number(s)) return Rational(-1);
    } catch (const Error&) {
    }
    try {
        std::optional<Poly<Rational>> pq = expr_to_univariate_polynomial(ctx, q, var);
        std::optional<Poly<Rational>> pr = expr_to_univariate_polynomial(ctx, r, var);
        // If either side is not a polynomial in x over the rationals, or is the zero polynomial,
        // the match declines.
        if (!pq || !pr || pq->terms.empty() || pr->terms.empty()) return std::nullopt;
        // Constants are excluded by the degree bound, and polynomials of unequal degree cannot be
        // proportional.
        if (total_degree(*pr) < 1 || total_degree(*pr) != total_degree(*pq)) return std::nullopt;
        const Rational lr = leading_coefficient(*pr);
        if (lr.is_zero()) return std::nullopt;
        // k is fixed by the leading coefficients. Equal term counts, plus the check that each term
        // of r appears in q scaled by k, make the two match term for term. Example: q = 3·x² + 6
        // and r = x² + 2 give k = 3.
        const Rational k = leading_coefficient(*pq) / lr;
        if (pq->terms.size() != pr->terms.size()) return std::nullopt;
        for (const PolyTerm<Rational>& t : pr->terms)
            if (coefficient_of(*pq, t.monomial) != k * t.coefficient) return std::nullopt;
        return k;
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Rule: exp(c·x + d).
std::optional<IntegrationResult> rule_exp_linear(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_function() || integrand.name() != fn::exp || integrand.operand_count() != 1) return std::nullopt;
    const Expr& u = integrand.operand(0);
    // exp(x) is its own antiderivative and skips the linear match.
    if (is_the_variable(u, var)) return antiderivative_result(integrand, "∫exp(x) dx = exp(x)");
    std::optional<std::pair<Expr, Expr>> m = match_linear_form(ctx, u, var);
    if (!m) return std::nullopt;
    // The result is c^(−1)·exp(c·x + d); for exp(3·x + 1) that is exp(3·x + 1)/3.
    return antiderivative_result(make_mul(ctx, {make_pow(ctx, m->first, make_small_integer(ctx, -1)), integrand}),
                                 "∫exp(c·x+d) dx = exp(c·x+d)/c");
}

// Rule: 1/(x + a).
std::optional<IntegrationResult> rule_reciprocal_shifted_var(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_pow() || integrand.operand_count() != 2 ||
        !is_number_equal(integrand.operand(1), Rational(-1)) || !integrand.operand(0).is_add())
        return std::nullopt;
    const Expr& base = integrand.operand(0);
    int x_terms = 0;
    // Exactly one term must be the variable itself and the rest free of x, so 2·x + 1 or x + x + 1
    // declines.
    for (const Expr& t : base.operands()) {
        if (is_the_variable(t, var)) ++x_terms;
        else if (!is_free_of_variable(t, var)) return std::nullopt;
    }
    if (x_terms != 1) return std::nullopt;
    // The logarithm is built without an absolute value.
    return antiderivative_result(call(ctx, fn::log, base), "∫dx/(x+a) = log(x+a)");
}

// Rule: (c·x + d)^n with a symbolic exponent.
std::optional<IntegrationResult> rule_power_of_linear(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_pow() || integrand.operand_count() != 2) return std::nullopt;
    Expr B = integrand.operand(0);
    Expr n = integrand.operand(1);
    // A nested power is flattened when both exponents are free of x: ((x + 1)^2)^n becomes base x
    // + 1 with exponent 2·n.
    if (B.is_pow() && B.operand_count() == 2) {
        if (!is_free_of_variable(B.operand(1), var) || !is_free_of_variable(n, var)) return std::nullopt;
        n = make_mul(ctx, {B.operand(1), n});
        B = B.operand(0);
    }
    // A numeric exponent declines, so this rule never forms 1/(n + 1) for a number n such as −1.
    if (!is_free_of_variable(n, var) || n.is_number()) return std::nullopt;
    std::optional<std::pair<Expr, Expr>> m = match_linear_form(ctx, B, var);
    if (!m) return std::nullopt;
    const Expr minus_one = make_small_integer(ctx, -1);
    const Expr n1 = make_add(ctx, {n, make_small_integer(ctx, 1)});
    // Example: (2·x + 1)^n gives (n + 1)^(−1)·2^(−1)·(2·x + 1)^(n + 1).
    return antiderivative_result(
        make_mul(ctx, {make_pow(ctx, n1, minus_one), make_pow(ctx, m->first, minus_one), make_pow(ctx, B, n1)}),
        "∫(c·x+d)^n dx = (c·x+d)^(n+1)/(c·(n+1))");
}

// Rule: an inverse trigonometric or hyperbolic function of a·x + b.
std::optional<IntegrationResult> rule_linear_substitution(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_function() || integrand.operand_count() != 1) return std::nullopt;
    const std::string& f = integrand.name();
    if (f != fn::asin && f != fn::acos && f != fn::atan && f != fn::asinh && f != fn::acosh && f != fn::atanh) return std::nullopt;
    const Expr& t = integrand.operand(0);
    // A bare x argument declines here.
    if (is_the_variable(t, var)) return std::nullopt;
    // Both a and b must be rational numbers, so a symbolic coefficient declines.
    std::optional<RationalLinearForm> lin = match_rational_linear_form(t, var);
    if (!lin) return std::nullopt;
    // The working symbol differs from every symbol of the integrand, so the
    // substitution below replaces only what this rule built.
    std::set<std::string> taken = free_symbol_names(integrand);
    taken.insert(var);
    const std::string name = fresh_working_name("_ivt", taken);
    const Expr u = make_symbol(ctx, name);
    const Expr u2 = make_pow(ctx, u, make_small_integer(ctx, 2));
    const Expr one = make_small_integer(ctx, 1);
    const Expr minus_one = make_small_integer(ctx, -1);
    const Expr one_minus_u2 = make_add(ctx, {one, make_mul(ctx, {minus_one, u2})});
    const Expr one_plus_u2 = make_add(ctx, {one, u2});
    const Expr u2_minus_one = make_add(ctx, {u2, minus_one});
    Expr second;
    // second is the part of F(u) = u·f(u) + second after the first term. For asin it is √(1 − u²);
    // for atanh it is ½·log(1 − u²).
    if (f == fn::asin) second = call(ctx, fn::sqrt, one_minus_u2);
    else if (f == fn::acos) second = make_mul(ctx, {minus_one, call(ctx, fn::sqrt, one_minus_u2)});
    else if (f == fn::atan) second = make_mul(ctx, {num(ctx, Rational(-1, 2)), call(ctx, fn::log, one_plus_u2)});
    else if (f == fn::asinh) second = make_mul(ctx, {minus_one, call(ctx, fn::sqrt, one_plus_u2)});
    else if (f == fn::acosh) second = make_mul(ctx, {minus_one, call(ctx, fn::sqrt, u2_minus_one)});
    else second = make_mul(ctx, {num(ctx, Rational(1, 2)), call(ctx, fn::log, one_minus_u2)});
    const Expr F = make_add(ctx, {make_mul(ctx, {u, call(ctx, f, u)}), std::move(second)});
    // F is built in the working symbol, which is then replaced by the argument t. For atan(2·x +
    // 1) the result is (1/2)·((2·x + 1)·atan(2·x + 1) − ½·log(1 + (2·x + 1)²)).
    return antiderivative_result(make_mul(ctx, {num(ctx, lin->a.reciprocal()), substitute_variable(ctx, F, name, t)}),
                                 "∫f(a·x+b) dx = (1/a)·F(a·x+b)");
}

// Rule: k·f′/f.
std::optional<IntegrationResult> rule_logarithmic_derivative(Context& ctx, const Expr& integrand, const std::string& var) {
    return first_factor_answer(
        ctx, integrand,
        [&](const Expr& P, const Expr& W) -> std::optional<Expr> {
            // Only a factor of the form f^(−1) serves as P.
            if (!P.is_pow() || P.operand_count() != 2 || !is_number_equal(P.operand(1), Rational(-1)))
                return std::nullopt;
            const Expr& f = P.operand(0);
            std::optional<Rational> k = inner_derivative_multiple(ctx, f, W, var, true);
            if (!k) return std::nullopt;
            // The answer k·log(f) carries no absolute value. Example: 2·x·(x² + 1)^(−1) gives k =
            // 1 and log(x² + 1).
            return make_mul(ctx, {num(ctx, *k), call(ctx, fn::log, f)});
        },
        "∫f'(x)/f(x) dx = log(f(x))");
}

// Rule: k·f′·g(f) for g = exp, sin, cos.
std::optional<IntegrationResult> rule_u_substitution_composite(Context& ctx, const Expr& integrand,
                                                               const std::string& var) {
    return first_factor_answer(
        ctx, integrand,
        [&](const Expr& P, const Expr& W) -> std::optional<Expr> {
            if (!P.is_function() || P.operand_count() != 1) return std::nullopt;
            const std::string& g = P.name();
            // Only exp, sin and cos of one argument are read.
            if (g != fn::exp && g != fn::sin && g != fn::cos) return std::nullopt;
            const Expr& u = P.operand(0);
            std::optional<Rational> k = inner_derivative_multiple(ctx, u, W, var, false);
            if (!k) return std::nullopt;
            // G is the antiderivative of g at u: exp itself, −cos for sin, and sin for cos.
            // Example: x·exp(x²) gives k = 1/2 and (1/2)·exp(x²).
            Expr G = g == fn::exp ? P
                     : g == fn::sin ? make_mul(ctx, {make_small_integer(ctx, -1), call(ctx, fn::cos, u)})
                                  : call(ctx, fn::sin, u);
            return make_mul(ctx, {num(ctx, *k), std::move(G)});
        },
        "u-substitution: ∫c·f'(x)·g(f(x))");
}

// Rule: k·f′·f^n.
std::optional<IntegrationResult> rule_u_substitution_power(Context& ctx, const Expr& integrand, const std::string& var) {
    return first_factor_answer(
        ctx, integrand,
        [&](const Expr& P, const Expr& W) -> std::optional<Expr> {
            // Only integer exponents are read.
            if (!P.is_pow() || P.operand_count() != 2 || !P.operand(1).is_integer()) return std::nullopt;
            const Rational n = expr_numeric_value(P.operand(1));
            // The exponent −1 is left to the logarithmic-derivative rule, since n + 1 would be
            // zero.
            if (n.is_minus_one()) return std::nullopt;
            const Expr& f = P.operand(0);
            std::optional<Rational> k = inner_derivative_multiple(ctx, f, W, var, false);
            if (!k) return std::nullopt;
            const Rational n1 = n + Rational(1);
            // Example: 2·x·(x² + 1)^3 gives k = 1 and (1/4)·(x² + 1)^4.
            return make_mul(ctx, {num(ctx, *k / n1), make_pow(ctx, f, num(ctx, n1))});
        },
        "u-substitution: ∫c·f'(x)·f(x)^n");
}

}  // namespace tovalix

// The strategies of the transcendental stage for products with a factor exp(u), and sums of
// rational multiples of exponentials gathered for the Risch differential equation.
#include "integrate/stage_exponential.h"

#include <map>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "integrate/integrate_risch.h"
#include "integrate/normalize_integral.h"
#include "integrate/rule_matchers.h"
#include "integrate/stage_risch_de.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/expr_to_rational_function.h"

namespace tovalix {

namespace {

// Term bound handed to each expand_and_collect in constant_ratio; an Error from those calls is
// caught there and counts as no ratio.
constexpr std::size_t kCompareTermLimit = 500;

// The factors of f other than F, as one expression (1 when none is left).
Expr rest_after(Context& ctx, const Expr& f, const Expr& F) {
    // Every factor equal to F is dropped, so a factor repeated in f leaves no copy in the result.
    std::vector<Expr> rest;
    for (const Expr& g : factors_of(f))
        if (g != F) rest.push_back(g);
    return product_of_factors(ctx, std::move(rest));
}

// Coefficient A: a product of exactly a number a and x, either order.
std::optional<Rational> coefficient_a(const Expr& w, const std::string& var) {
    // Only a two-operand product matches: 3·x and x·3 both give 3, but a bare x or a three-factor
    // product gives nothing. A zero coefficient is returned as it is, and callers reject it.
    if (!w.is_mul() || w.operand_count() != 2) return std::nullopt;
    if (w.operand(0).is_number() && is_the_variable(w.operand(1), var)) return expr_numeric_value(w.operand(0));
    if (w.operand(1).is_number() && is_the_variable(w.operand(0), var)) return expr_numeric_value(w.operand(1));
    return std::nullopt;
}

// Coefficient B: x itself (1) or coefficient A.
std::optional<Rational> coefficient_b(const Expr& w, const std::string& var) {
    if (is_the_variable(w, var)) return Rational(1);
    return coefficient_a(w, var);
}

// q with rest = q·d and q free of var, when the quotient simplifies so.
std::optional<Expr> constant_ratio(Context& ctx, const Expr& rest, const Expr& d, const std::string& var) {
    // Structural equality answers without any expansion.
    if (rest == d) return make_small_integer(ctx, 1);
    try {
        const Expr q = expand_and_collect(ctx, make_mul(ctx, {rest, make_pow(ctx, d, make_small_integer(ctx, -1))}),
                                          kCompareTermLimit);
        if (is_free_of_variable(q, var)) return q;
        // When the quotient still holds var, rest and d may yet agree in value after expansion; a
        // zero difference gives the ratio 1.
        const Expr diff = expand_and_collect(ctx, make_sub(ctx, rest, d), kCompareTermLimit);
        if (is_zero_number(diff)) return make_small_integer(ctx, 1);
    } catch (const Error&) {
    }
    return std::nullopt;
}

// Strategy c: the factors besides E are numbers and one reciprocal of x or of k·x.
std::optional<Rational> ei_scale(const Expr& f, const Expr& E, const std::string& var) {
    // c gathers the product of the numeric factors and 1/k, and found makes sure exactly one
    // reciprocal of x or k·x is present. For f = 3·exp(2·x)·(5·x)^-1 the result is 3/5.
    Rational c(1);
    bool found = false;
    for (const Expr& F : factors_of(f)) {
        if (F == E) continue;
        // Only an exponent of exactly −1 counts as a reciprocal; x^-2 falls through to the final
        // rejection.
        if (F.is_pow() && F.operand_count() == 2 && is_number_equal(F.operand(1), Rational(-1))) {
            const Expr& base = F.operand(0);
            if (is_the_variable(base, var) && !found) {
                found = true;
                continue;
            }
            if (std::optional<Rational> k = coefficient_a(base, var); k && !k->is_zero() && !found) {
                c = c / *k;
                found = true;
                continue;
            }
            // Reached by a second reciprocal, by a reciprocal with k = 0, or by a base other than
            // x or k·x.
            return std::nullopt;
        }
        if (F.is_number()) {
            c = c * expr_numeric_value(F);
            continue;
        }
        return std::nullopt;
    }
    // Numbers alone beside E are not the Ei shape.
    if (!found) return std::nullopt;
    return c;
}

// Both operand orders are tried. The first pair exp(α·x) with sin or cos(β·x) wins, where α and β
// are nonzero rationals and a bare x means 1.
std::optional<IntegrationResult> exp_times_sin_cos(Context& ctx, const Expr& f, const std::string& var) {
    if (!f.is_mul() || f.operand_count() != 2) return std::nullopt;
    for (std::size_t i = 0; i < 2; ++i) {
        const Expr& F1 = f.operand(i);
        const Expr& F2 = f.operand(1 - i);
        if (!is_call(F1, fn::exp) || !F2.is_function() || F2.operand_count() != 1) continue;
        const bool sine = F2.name() == fn::sin;
        if (!sine && F2.name() != fn::cos) continue;
        const std::optional<Rational> a = coefficient_b(F1.operand(0), var);
        const std::optional<Rational> b = coefficient_b(F2.operand(0), var);
        if (!a || !b || a->is_zero() || b->is_zero()) continue;
        // D is positive because a and b are both nonzero. For exp(x)·sin(2·x): a = 1, b = 2, D =
        // 5, giving exp(x)·(1/5)·(sin(2x) − 2·cos(2x)).
        const Rational D = *a * *a + *b * *b;
        const Expr& v = F2.operand(0);
        const Expr s = make_function_call(ctx, fn::sin, {v});
        const Expr c = make_function_call(ctx, fn::cos, {v});
        const auto n = [&](const Rational& r) { return make_number_node(ctx, r); };
        const Expr S = sine ? make_add(ctx, {make_mul(ctx, {n(*a), s}), make_mul(ctx, {n(-*b), c})})
                            : make_add(ctx, {make_mul(ctx, {n(*a), c}), make_mul(ctx, {n(*b), s})});
        // The product goes through normalize_integral; the result is an answer, not a verdict.
        return IntegrationResult{true, normalize_integral(ctx, make_mul(ctx, {F1, make_mul(ctx, {n(Rational(1) / D), S})})),
                                 sine ? "∫e^(ax)·sin(bx) executed" : "∫e^(ax)·cos(bx) executed", false};
    }
    return std::nullopt;
}

}  // namespace

std::optional<IntegrationResult> integrate_exp_factor(Context& ctx, const Expr& f, const std::string& var,
                                                      const Expr& E) {
    // E must be a one-operand exp call that is a factor of f, or f itself; u is its argument.
    const Expr& u = E.operand(0);
    const Expr rest = rest_after(ctx, f, E);
    // x is built here only for the Ei result of strategy c.
    const Expr x = make_symbol(ctx, var);
    // a. exp(u)·u'
    const Expr du = differentiate(ctx, u, var);
    // A constant u gives u' = 0, to which no ratio can exist, so strategy a is skipped.
    if (!is_zero_number(du)) {
        if (std::optional<Expr> q = constant_ratio(ctx, rest, du, var)) {
            // A ratio of exactly 1 returns E itself rather than 1·E.
            const Expr value = (q->is_number() && expr_numeric_value(*q).is_one()) ? E : make_mul(ctx, {*q, E});
            return IntegrationResult{true, value, "∫exp(f)·f' = exp(f)", false};
        }
    }
    // b. polynomial times e^(ax)
    if (std::optional<Rational> a = coefficient_a(u, var); a && !a->is_zero()) {
        // Strategy b needs rest to be a polynomial in var; a zero polynomial is left to the later
        // strategies.
        std::optional<Poly<Rational>> P = expr_to_univariate_polynomial(ctx, rest, var);
        if (P && !P->is_zero()) {
            // Q starts as P/a, the k = 0 term of the sum.
            Poly<Rational> Q = divide_by_constant(*P, *a);
            Poly<Rational> running = *P;
            Rational power = *a;  // a^(k+1) with its sign (−1)^k folded in below
            const uint32_t deg = total_degree(*P);
            for (uint32_t k = 1; k <= deg; ++k) {
                running = derivative(running);
                // A derivative that is already zero adds nothing, so the loop stops.
                if (running.is_zero()) break;
                power = power * *a;
                // After k steps power = a^(k+1), and the sign alternates with k. For P = x and a =
                // 2: Q = x/2, then k = 1 adds (−1)·1/4, so the answer is e^(2x)·(x/2 − 1/4).
                const Rational scale_k = (k % 2 == 0 ? Rational(1) : Rational(-1)) / power;
                Q = Q + scale(running, scale_k);
            }
            return IntegrationResult{true, normalize_integral(ctx, make_mul(ctx, {polynomial_to_expr(ctx, Q), E})),
                                     "∫P(x)·e^(ax) = e^(ax)·Q(x)", false};
        }
    }
    // c. exponential integral
    if (std::optional<Rational> a = coefficient_b(u, var); a && !a->is_zero()) {
        // ei_scale scans the whole product f, skipping E, so rest is not used here.
        if (std::optional<Rational> c = ei_scale(f, E, var)) {
            const Expr ax = a->is_one() ? x : make_mul(ctx, {make_number_node(ctx, *a), x});
            Expr ei = make_function_call(ctx, fn::Ei, {ax});
            if (!c->is_one()) ei = make_mul(ctx, {make_number_node(ctx, *c), ei});
            // ok is false and non_elementary true: a verdict whose value is the Ei expression, not
            // the integrand.
            return IntegrationResult{false, ei, "∫e^(a·x)/x dx = Ei(a·x) (exponential integral)", true};
        }
    }
    // d. rational function times e^(ax + b)
    if (std::optional<RationalLinearForm> lin = match_rational_linear_form(u, var)) {
        // Once rest converts to a rational function, the Risch equation's outcome is returned
        // whatever it is: success, insoluble verdict or limit failure. Strategies e and f are then
        // not tried.
        if (std::optional<RationalFunction> R = expr_to_rational_function(ctx, rest, var))
            return solve_exp_risch_equation(ctx, var, lin->a, *R, E, f);
    }
    // e. Gaussian (a product only: the lone exp(x²) is the rule table's)
    if (f.is_mul() && u.is_pow() && u.operand_count() == 2 && is_the_variable(u.operand(0), var) &&
        is_number_equal(u.operand(1), Rational(2))) {
        // Only a product reaches this test. The exponent must be exactly x², and every factor
        // other than E a number.
        bool numbers_only = true;
        for (const Expr& F : factors_of(f))
            if (F != E && !F.is_number()) numbers_only = false;
        // The verdict carries f itself as its value.
        if (numbers_only) return IntegrationResult{false, f, "∫exp(x²)dx is non-elementary (Gaussian integral)", true};
    }
    // f. exponential times sine or cosine
    return exp_times_sin_cos(ctx, f, var);
}

std::optional<IntegrationResult> integrate_exp_sum(Context& ctx, const Expr& f, const std::string& var) {
    // Only a sum is gathered.
    if (!f.is_add()) return std::nullopt;
    // One group for each distinct exp factor: E, the x-coefficient a of its linear argument, and
    // R, the sum of the rational multipliers seen so far.
    struct Group {
        Expr E;
        Rational a;
        std::optional<RationalFunction> R;
    };
    std::vector<Group> groups;
    std::vector<Expr> rational_terms;
    for (const Expr& t : f.operands()) {
        const Expr* E = nullptr;
        if (is_call(t, fn::exp)) {
            E = &t;
        } else if (t.is_mul()) {
            for (const Expr& g : t.operands()) {
                if (!is_call(g, fn::exp)) continue;
                // A term with two exp factors is outside the shape.
                if (E) return std::nullopt;  // two exponential factors
                E = &g;
            }
        }
        if (!E) {
            // A term without exp must itself be rational in var; it is kept aside for
            // integrate_risch.
            if (!expr_to_rational_function(ctx, t, var)) return std::nullopt;
            rational_terms.push_back(t);
            continue;
        }
        const std::optional<RationalLinearForm> lin = match_rational_linear_form(E->operand(0), var);
        if (!lin) return std::nullopt;
        // A bare exp(u) term has multiplier 1.
        const Expr rest = is_call(t, fn::exp) ? make_small_integer(ctx, 1) : rest_after(ctx, t, *E);
        std::optional<RationalFunction> R = expr_to_rational_function(ctx, rest, var);
        if (!R) return std::nullopt;
        Group* g = nullptr;
        // Groups are matched by comparing E with ==, so terms gather only when their exp factors
        // are equal as expressions.
        for (Group& h : groups)
            if (h.E == *E) g = &h;
        // Multipliers of the same exponential are added, so e^x/x − e^x/x² becomes ((x −
        // 1)/x²)·e^x before solving.
        if (g)
            g->R = *g->R + *R;
        else
            groups.push_back(Group{*E, lin->a, std::move(R)});
    }
    std::vector<Expr> parts;
    for (const Group& g : groups) {
        // A group whose multipliers cancel to zero contributes nothing.
        if (g.R->numerator().is_zero()) continue;
        // Any failed group, whether a limit failure or an insoluble verdict, makes the whole sum
        // give nothing.
        IntegrationResult r = solve_exp_risch_equation(ctx, var, g.a, *g.R, g.E, f);
        if (!r.ok) return std::nullopt;
        parts.push_back(std::move(r.value));
    }
    if (!rational_terms.empty()) {
        // The rational terms are integrated together once, as one sum.
        const Expr sum = rational_terms.size() == 1 ? rational_terms.front() : make_add(ctx, rational_terms);
        IntegrationResult r = integrate_risch(ctx, sum, var);
        if (!r.ok) return std::nullopt;
        parts.push_back(std::move(r.value));
    }
    // If every group cancelled and there were no rational terms, the integral is 0.
    if (parts.empty()) parts.push_back(make_small_integer(ctx, 0));
    return IntegrationResult{true, make_add(ctx, std::move(parts)), "Risch DE: ∫R(x)·e^(ax) = U(x)·e^(ax)", false};
}

}  // namespace tovalix

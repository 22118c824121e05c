// Integration rules for square roots in the denominator (slots 47, 48, 49, 50 and 55).
#include "integrate/rules_sqrt.h"

#include <functional>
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

// True only for x^k with an exponent numerically equal to k; a bare x is not x^1 here.
bool is_var_power(const Expr& e, const std::string& var, const Rational& k) {
    return e.is_pow() && e.operand_count() == 2 && is_the_variable(e.operand(0), var) &&
           is_number_equal(e.operand(1), k);
}

// a − x with a > 0 (terms: a number, and −1 times x): a, else 0.
Rational positive_constant_minus_var(const Expr& u, const std::string& var) {
    // Each term is either a number, giving c0, or a product that is a numeric multiple of x,
    // giving c1; a bare x or any other term returns 0. Zero serves as the no-match value, since a
    // match needs c0 > 0: 3 − x gives 3, while x − 3 and −3 − x give 0.
    if (!u.is_add()) return Rational(0);
    Rational c0(0), c1(0);
    for (const Expr& t : u.operands()) {
        if (t.is_number()) c0 = expr_numeric_value(t);
        else if (std::optional<Rational> k = match_linear_multiple_of_var(t, var); k && t.is_mul()) c1 = *k;
        else return Rational(0);
    }
    return c1.is_minus_one() && c0.is_positive() ? c0 : Rational(0);
}

}  // namespace

// Rule: 1/(x^n·√(a + b·x²)) by t = 1/x.
std::optional<IntegrationResult> rule_sqrt_recip_xn(Context& ctx, const Expr& integrand, const std::string& var) {
    // Two spellings match: x^(−n)·(√u)^(−1) and (x^n·√u)^(−1). n is read from the power of x, and
    // root points at the √u call inside integrand.
    std::optional<long> n;
    const Expr* root = nullptr;
    if (integrand.is_mul() && integrand.operand_count() == 2) {
        for (const Expr& f : integrand.operands()) {
            if (f.is_pow() && f.operand_count() == 2 && is_the_variable(f.operand(0), var) && f.operand(1).is_integer() &&
                expr_numeric_value(f.operand(1)).is_negative()) {
                const Rational k = expr_numeric_value(f.operand(1));
                // An exponent below −6 ends the match at once; the reduction is taken only up to n
                // = 6.
                if (k < Rational(-6)) return std::nullopt;
                n = -k.numerator().get_si();
            } else if (f.is_pow() && f.operand_count() == 2 && is_number_equal(f.operand(1), Rational(-1)) &&
                       is_call(f.operand(0), fn::sqrt)) {
                root = &f.operand(0);
            } else {
                return std::nullopt;
            }
        }
    } else if (integrand.is_pow() && integrand.operand_count() == 2 &&
               is_number_equal(integrand.operand(1), Rational(-1)) && integrand.operand(0).is_mul() &&
               integrand.operand(0).operand_count() == 2) {
        for (const Expr& f : integrand.operand(0).operands()) {
            if (f.is_pow() && f.operand_count() == 2 && is_the_variable(f.operand(0), var) && f.operand(1).is_integer() &&
                expr_numeric_value(f.operand(1)) >= Rational(1)) {
                const Rational k = expr_numeric_value(f.operand(1));
                if (k > Rational(6)) return std::nullopt;
                n = k.numerator().get_si();
            } else if (is_call(f, fn::sqrt)) {
                root = &f;
            } else {
                return std::nullopt;
            }
        }
    } else {
        return std::nullopt;
    }
    // Both a power of x and a root must have been seen, with n from 1 to 6.
    if (!n || !root || *n < 1 || *n > 6) return std::nullopt;
    const Expr& u = root->operand(0);
    // u must have exactly two terms. A term that is neither a number nor a numeric multiple of x²
    // is skipped by the loop, which leaves a or b at 0, so the check below declines.
    if (!u.is_add() || u.operand_count() != 2) return std::nullopt;
    Rational a(0), b(0);
    for (const Expr& t : u.operands()) {
        if (t.is_number()) a = expr_numeric_value(t);
        else if (is_var_power(t, var, Rational(2))) b = Rational(1);
        else if (t.is_mul() && t.operand_count() == 2 && t.operand(0).is_number() && is_var_power(t.operand(1), var, Rational(2)))
            b = expr_numeric_value(t.operand(0));
    }
    if (a.is_zero() || b.is_zero()) return std::nullopt;
    // With a and b both negative, a + b·x² is negative for every x and the root is never real.
    if (a.is_negative() && b.is_negative()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr minus_one = make_small_integer(ctx, -1);
    // With t = 1/x, dx = −dt/t², and the integral becomes −∫t^(n−1)/√(a·t² + b) dt.
    const Expr t = make_pow(ctx, x, minus_one);
    // √(a·t² + b) written as √(a + b·x²)/x: it takes the sign of x, which
    // keeps the substitution t = 1/x right for x < 0 as well.
    const Expr S = make_mul(ctx, {call(ctx, fn::sqrt, u), t});
    // F(m) builds ∫t^m/√(a·t² + b) dt by the reduction F(m) = t^(m−1)·S/(m·a) − (m −
    // 1)·b/(m·a)·F(m − 2). It steps m down by 2 to F(1) or F(0), calling itself through the
    // std::function, at most three levels deep for m <= 5.
    std::function<Expr(long)> F = [&](long m) -> Expr {
        if (m == 0) {
            // For a > 0, F(0) = log|√a·t + S|/√a, the logarithmic form of ∫dt/√(a·t² + b).
            if (a.is_positive()) {
                const Expr ra = call(ctx, fn::sqrt, num(ctx, a));
                return make_mul(ctx, {make_pow(ctx, ra, minus_one),
                                      call(ctx, fn::log, call(ctx, fn::abs, make_add(ctx, {make_mul(ctx, {ra, t}), S})))});
            }
            // a < 0 < b: log|√a·t + S| has no real value; an antiderivative of
            // 1/√(a·t² + b) is −atan(√(a + b·x²)/√(−a))/√(−a) for both signs of x.
            const Expr rn = call(ctx, fn::sqrt, num(ctx, -a));
            return make_mul(ctx, {minus_one, make_pow(ctx, rn, minus_one),
                                  call(ctx, fn::atan, make_mul(ctx, {call(ctx, fn::sqrt, u), make_pow(ctx, rn, minus_one)}))});
        }
        // F(1) = S/a, because √(a·t² + b) has derivative a·t/√(a·t² + b).
        if (m == 1) return make_mul(ctx, {num(ctx, a.reciprocal()), S});
        // m·a divides both terms of the reduction; a is nonzero by the check above.
        const Rational ma = Rational(m) * a;
        return make_add(ctx, {make_mul(ctx, {num(ctx, ma.reciprocal()), make_pow(ctx, t, make_small_integer(ctx, m - 1)), S}),
                              make_mul(ctx, {num(ctx, -Rational(m - 1) * b / ma), F(m - 2)})});
    };
    // The leading −1 is the −dt/t² of the substitution. For n = 2 and a = b = 1 the answer is
    // −F(1) = −√(1 + x²)/x, whose derivative is 1/(x²·√(1 + x²)).
    return antiderivative_result(make_mul(ctx, {minus_one, F(*n - 1)}), "∫dx/(x^n·√(a+bx²)) via t=1/x + reduction");
}

// Rule: x³/√(1 + x²).
std::optional<IntegrationResult> rule_cube_over_sqrt_quadratic(Context& ctx, const Expr& integrand,
                                                               const std::string& var) {
    // Exactly two factors: x³, and the reciprocal root of 1 + x² written as (1 + x²)^(−1/2) or as
    // (√(1 + x²))^(−1). Only a radicand of exactly those two terms is accepted.
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    bool cube = false, radicand = false;
    const auto accepted = [&](const Expr& q) {
        if (!q.is_add() || q.operand_count() != 2) return false;
        bool one = false, sq = false;
        for (const Expr& t : q.operands()) {
            if (is_number_equal(t, Rational(1))) one = true;
            else if (is_var_power(t, var, Rational(2))) sq = true;
            else return false;
        }
        return one && sq;
    };
    // A power with a numeric exponent of neither form leaves radicand unset, so with only two
    // factors the check below declines.
    for (const Expr& f : integrand.operands()) {
        if (is_var_power(f, var, Rational(3))) {
            cube = true;
        } else if (f.is_pow() && f.operand_count() == 2 && f.operand(1).is_number()) {
            const Rational e = expr_numeric_value(f.operand(1));
            if (e.is_minus_one_half() && f.operand(0).is_add()) radicand = radicand || accepted(f.operand(0));
            else if (e.is_minus_one() && is_call(f.operand(0), fn::sqrt))
                radicand = radicand || accepted(f.operand(0).operand(0));
        } else if (!f.is_number()) {
            return std::nullopt;
        }
    }
    if (!cube || !radicand) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    // With R = √(1 + x²), the answer (1/3)·R³ − R has derivative (R² − 1)·R′ = x²·x/R, the
    // integrand.
    const Expr R = call(ctx, fn::sqrt, make_add(ctx, {make_small_integer(ctx, 1), make_pow(ctx, x, make_small_integer(ctx, 2))}));
    return antiderivative_result(make_add(ctx, {make_mul(ctx, {num(ctx, Rational(1, 3)), make_pow(ctx, R, make_small_integer(ctx, 3))}),
                                                make_mul(ctx, {make_small_integer(ctx, -1), R})}),
                                 "∫x³/√(1+x²) dx = (1/3)(1+x²)^{3/2} − √(1+x²)");
}

// Rule: k·x/√(x² + b·x + c).
std::optional<IntegrationResult> rule_var_over_sqrt_quadratic(Context& ctx, const Expr& integrand, const std::string& var) {
    // The integrand is read as K·x/√(A·x² + b·x + c). Number factors multiply into K, one factor
    // must be x itself, and exactly one must be the reciprocal root of a sum, as q^(−1/2) or
    // (√q)^(−1).
    if (!integrand.is_mul()) return std::nullopt;
    Rational K(1), A(0), b(0), c(0);
    bool has_x = false;
    const Expr* Q = nullptr;
    // A·x² with a number A (x² alone is A = 1).
    const auto square_coefficient = [&](const Expr& t) -> std::optional<Rational> {
        if (is_var_power(t, var, Rational(2))) return Rational(1);
        if (t.is_mul() && t.operand_count() == 2)
            for (int i = 0; i < 2; ++i)
                if (t.operand(i).is_number() && is_var_power(t.operand(1 - i), var, Rational(2)))
                    return expr_numeric_value(t.operand(i));
        return std::nullopt;
    };
    for (const Expr& f : integrand.operands()) {
        if (is_the_variable(f, var)) {
            has_x = true;
            continue;
        }
        if (f.is_number()) {
            K *= expr_numeric_value(f);
            continue;
        }
        const Expr* q = nullptr;
        if (f.is_pow() && f.operand_count() == 2 && is_number_equal(f.operand(1), Rational(-1, 2))) q = &f.operand(0);
        else if (f.is_pow() && f.operand_count() == 2 && is_number_equal(f.operand(1), Rational(-1)) &&
                 is_call(f.operand(0), fn::sqrt))
            q = &f.operand(0).operand(0);
        // A second root factor, a factor of any other kind, or a radicand that is not a sum
        // declines.
        if (!q || !q->is_add() || Q) return std::nullopt;
        // Each term is tried as a number (c), then as A·x², then as a numeric multiple of x (b);
        // the square test comes first.
        for (const Expr& t : q->operands()) {
            if (t.is_number()) c = expr_numeric_value(t);
            else if (std::optional<Rational> a2 = square_coefficient(t)) A = *a2;
            else if (std::optional<Rational> k = match_linear_multiple_of_var(t, var)) b = *k;
            else return std::nullopt;
        }
        // Without an x² term the radicand is linear, and this form does not apply.
        if (A.is_zero()) return std::nullopt;
        Q = q;
    }
    if (!has_x || !Q) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr S = call(ctx, fn::sqrt, *Q);
    const Expr two = make_small_integer(ctx, 2);
    // With A = 1, x = (Q′ − b)/2, so ∫x/√Q = √Q − (b/2)·log|2x + b + 2√Q|. When b = 0 only K·√Q
    // remains.
    if (A.is_one()) {
        Expr inner = S;
        if (!b.is_zero()) {
            // The argument 2x + b + 2√Q is negative where x + b/2 < −√Q, which
            // happens when b² > 4c; the absolute value keeps the logarithm real.
            const Expr L = call(ctx, fn::log, call(ctx, fn::abs, make_add(ctx, {make_mul(ctx, {two, x}), num(ctx, b),
                                                                          make_mul(ctx, {two, S})})));
            inner = make_add(ctx, {S, make_mul(ctx, {num(ctx, -b / Rational(2)), L})});
        }
        return antiderivative_result(make_mul(ctx, {num(ctx, K), std::move(inner)}),
                                     "∫x/√(x²+bx+c) dx = √Q − (b/2)ln(2x+b+2√Q)");
    }
    // Completing the square: x = (Q′ − b)/(2A), so ∫x/√Q = √Q/A − (b/(2A))·∫dx/√Q,
    // with ∫dx/√Q = log|2Ax + b + 2√A·√Q|/√A for A > 0 and
    // −asin((2Ax + b)/√(b² − 4Ac))/√(−A) for A < 0, where Q is positive
    // somewhere only when b² − 4Ac > 0.
    const Expr linear = make_add(ctx, {make_mul(ctx, {num(ctx, Rational(2) * A), x}), num(ctx, b)});
    Expr J;
    // For A = −1, b = 0, c = 4: D = 16, and J = −asin(−2x/√16)/√1 = asin(x/2), which is ∫dx/√(4 −
    // x²).
    if (A.is_negative()) {
        const Rational D = b * b - Rational(4) * A * c;
        if (!D.is_positive()) return std::nullopt;
        J = make_mul(ctx, {make_small_integer(ctx, -1), make_pow(ctx, call(ctx, fn::sqrt, num(ctx, -A)), make_small_integer(ctx, -1)),
                           call(ctx, fn::asin, make_mul(ctx, {linear, make_pow(ctx, call(ctx, fn::sqrt, num(ctx, D)),
                                                                               make_small_integer(ctx, -1))}))});
    } else {
        // For A = 4, J = log|8x + b + 4√Q|/2.
        const Expr root_A = call(ctx, fn::sqrt, num(ctx, A));
        J = make_mul(ctx, {make_pow(ctx, root_A, make_small_integer(ctx, -1)),
                           call(ctx, fn::log, call(ctx, fn::abs, make_add(ctx, {linear, make_mul(ctx, {two, root_A, S})})))});
    }
    // The answer is K·(√Q/A − b/(2A)·J); when b = 0 it is K·√Q/A.
    Expr inner = make_add(ctx, {make_mul(ctx, {num(ctx, A.reciprocal()), S}),
                                make_mul(ctx, {num(ctx, -b / (Rational(2) * A)), std::move(J)})});
    return antiderivative_result(make_mul(ctx, {num(ctx, K), std::move(inner)}),
                                 "∫x/√(ax²+bx+c) dx = √Q/a − (b/2a)∫dx/√Q");
}

// Rule: 1/(√(a + x²) + x) = (√(a + x²) − x)/a.
std::optional<IntegrationResult> rule_rationalize_sqrt_sum(Context& ctx, const Expr& integrand,
                                                           const std::string& var) {
    // Only (√u + x)^(−1) with exactly those two terms matches, where u = a + x² and a is a
    // positive number; a coefficient on x or on x² declines.
    if (!integrand.is_pow() || integrand.operand_count() != 2 || !is_number_equal(integrand.operand(1), Rational(-1)) ||
        !integrand.operand(0).is_add() || integrand.operand(0).operand_count() != 2)
        return std::nullopt;
    const Expr* root = nullptr;
    bool linear = false;
    for (const Expr& t : integrand.operand(0).operands()) {
        if (is_call(t, fn::sqrt)) root = &t;
        else if (is_the_variable(t, var)) linear = true;
        else return std::nullopt;
    }
    if (!root || !linear) return std::nullopt;
    const Expr& u = root->operand(0);
    if (!u.is_add() || u.operand_count() != 2) return std::nullopt;
    std::optional<Rational> a;
    bool sq = false;
    for (const Expr& t : u.operands()) {
        if (t.is_number()) a = expr_numeric_value(t);
        else if (is_var_power(t, var, Rational(2))) sq = true;
        else return std::nullopt;
    }
    // a > 0 keeps √(a + x²) real and greater than |x|, so the denominator √(a + x²) + x is
    // positive.
    if (!a || !sq || !a->is_positive()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    // inv2a = 1/(2a). Since (√u + x)·(√u − x) = a, the integral is ∫(√u − x)/a = x·√u/(2a) +
    // ½·log|x + √u| − x²/(2a). For a = 1 that is x·√(1 + x²)/2 + ½·log|x + √(1 + x²)| − x²/2.
    const Rational inv2a = (Rational(2) * *a).reciprocal();
    const Expr L = call(ctx, fn::log, call(ctx, fn::abs, make_add(ctx, {x, *root})));
    return antiderivative_result(make_add(ctx, {make_mul(ctx, {num(ctx, inv2a), x, *root}), make_mul(ctx, {num(ctx, Rational(1, 2)), L}),
                                                make_mul(ctx, {num(ctx, -inv2a), x, x})}),
                                 "∫dx/(√(a+x²)+x) via rationalisation");
}

// Rule: c/(√x·√(a − x)).
std::optional<IntegrationResult> rule_recip_sqrtx_sqrt_ax(Context& ctx, const Expr& integrand, const std::string& var) {
    // √x is recognised as a sqrt call or as x^(1/2), and in no other spelling.
    const auto root_of_x = [&](const Expr& e) {
        return (is_call(e, fn::sqrt) && is_the_variable(e.operand(0), var)) || is_var_power(e, var, Rational(1, 2));
    };
    // A root of a − x: √(a − x) or (a − x)^(1/2); gives a, else 0.
    const auto root_of_a_minus_x = [&](const Expr& e) {
        if (is_call(e, fn::sqrt)) return positive_constant_minus_var(e.operand(0), var);
        if (e.is_pow() && e.operand_count() == 2 && is_number_equal(e.operand(1), Rational(1, 2)))
            return positive_constant_minus_var(e.operand(0), var);
        return Rational(0);
    };
    // count classifies each factor and tallies roots of x and of a − x. It records a and constants
    // as it goes, and a false return declines the integrand.
    int x_roots = 0, a_roots = 0;
    Rational a(0);
    std::vector<Expr> constants;
    const auto count = [&](const Expr& f) {
        // A bare x is not a root, and it declines.
        if (is_the_variable(f, var)) return false;
        // A reciprocal root of x: x^(−1/2) or (√x)^(−1).
        if (f.is_pow() && f.operand_count() == 2 &&
            ((is_the_variable(f.operand(0), var) && is_number_equal(f.operand(1), Rational(-1, 2))) ||
             (is_number_equal(f.operand(1), Rational(-1)) && is_call(f.operand(0), fn::sqrt) &&
              is_the_variable(f.operand(0).operand(0), var)))) {
            ++x_roots;
            return true;
        }
        // A reciprocal root of a − x in either spelling; found holds a on a match, else 0.
        if (f.is_pow() && f.operand_count() == 2) {
            Rational found(0);
            if (is_number_equal(f.operand(1), Rational(-1, 2)) && f.operand(0).is_add())
                found = positive_constant_minus_var(f.operand(0), var);
            else if (is_number_equal(f.operand(1), Rational(-1)) && is_call(f.operand(0), fn::sqrt))
                found = positive_constant_minus_var(f.operand(0).operand(0), var);
            if (!found.is_zero()) {
                ++a_roots;
                // Each match sets a; more than one such root declines at the count check.
                a = found;
                return true;
            }
            // For (√x·√(a − x))^(−1), every factor of the reciprocated product must be a root of x
            // or of a − x, and each is counted.
            if (is_number_equal(f.operand(1), Rational(-1)) && f.operand(0).is_mul()) {
                for (const Expr& g : f.operand(0).operands()) {
                    if (root_of_x(g)) {
                        ++x_roots;
                    } else if (Rational r = root_of_a_minus_x(g); !r.is_zero()) {
                        ++a_roots;
                        a = r;
                    } else {
                        return false;
                    }
                }
                return true;
            }
        }
        // A var-free factor is kept to multiply the answer.
        if (is_free_of_variable(f, var)) {
            constants.push_back(f);
            return true;
        }
        return false;
    };
    // A lone factor, such as (√x·√(a − x))^(−1) with no constant, is classified on its own.
    if (integrand.is_mul()) {
        for (const Expr& f : integrand.operands())
            if (!count(f)) return std::nullopt;
    } else if (!count(integrand)) {
        return std::nullopt;
    }
    // Exactly one root of x and one of a − x are needed; a reciprocal of √x·√x·√(1 − x) has two
    // roots of x and declines.
    if (x_roots != 1 || a_roots != 1 || a.is_zero()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    // Constant factors beside the roots multiply the answer: 3/(√x·√(1 − x))
    // integrates to 6·asin(√x), not to 2·asin(√x).
    std::vector<Expr> factors{make_small_integer(ctx, 2)};
    for (Expr& c : constants) factors.push_back(std::move(c));
    // a = 1 needs no division inside the root.
    if (a.is_one()) {
        factors.push_back(call(ctx, fn::asin, call(ctx, fn::sqrt, x)));
        return antiderivative_result(make_mul(ctx, std::move(factors)), "∫1/(√x·√(1−x)) dx = 2·asin(√x)");
    }
    // For a = 4 this is 2·asin(√(x/4)). Its derivative, 2·(1/√(1 − x/4))·1/(4·√x), equals
    // 1/(√x·√(4 − x)).
    factors.push_back(call(ctx, fn::asin, call(ctx, fn::sqrt, make_mul(ctx, {x, num(ctx, a.reciprocal())}))));
    return antiderivative_result(make_mul(ctx, std::move(factors)), "∫1/(√x·√(a−x)) dx = 2·asin(√(x/a))");
}

}  // namespace tovalix

// Rules of the table for reciprocals of quadratics in the variable.
#include "integrate/rules_quadratic.h"

#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrate_risch.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

using namespace rule_shapes;

namespace {

// A·x² + C with A and C free of var, each a sum of contributions (the
// scan of slots 63 and 64); nothing for any other sum.
struct SquareBinomial {
    // A gathers, term by term, the sum of the coefficients of x², and C the sum of the var-free
    // terms: for 3 + 2x² + 5x² they collect 2 and 5, and 3.
    Expr A, C;
};

// Each term of sum goes one of three ways. A var-free term is added to C, and a bare x² adds 1 to
// A. A product adds the product of its var-free factors to A once an x² factor is seen among them.
// A product with any other factor, or any other kind of term, declines the whole sum.
std::optional<SquareBinomial> read_square_binomial(Context& ctx, const Expr& sum, const std::string& var) {
    const Build b{ctx};
    Expr A = b.num(0), C = b.num(0);
    bool square_seen = false;
    for (const Expr& t : sum.operands()) {
        if (is_free_of_variable(t, var)) {
            C = b.add({C, t});
        } else if (is_var_squared(t, var)) {
            A = b.add({A, b.num(1)});
            square_seen = true;
        } else if (t.is_mul()) {
            Expr k = b.num(1);
            bool has_square = false;
            for (const Expr& f : t.operands()) {
                if (is_var_squared(f, var))
                    has_square = true;
                else if (is_free_of_variable(f, var))
                    k = b.mul({k, f});
                else
                    return std::nullopt;
            }
            if (!has_square) return std::nullopt;
            A = b.add({A, k});
            square_seen = true;
        } else {
            return std::nullopt;
        }
    }
    // A sum without an x² term, or one whose collected A or C compares equal to the number 0, has
    // no arctangent form here and declines; an A or C that is not a number passes this test and is
    // taken as nonzero.
    if (!square_seen || is_number_equal(A, Rational(0)) || is_number_equal(C, Rational(0))) return std::nullopt;
    // Numbers of opposite signs: the integral is logarithmic, and the
    // arctangent below would not be real.
    if (A.is_number() && C.is_number() && (expr_numeric_value(A) * expr_numeric_value(C)).is_negative())
        return std::nullopt;
    return SquareBinomial{std::move(A), std::move(C)};
}

// atan(x/k)/(A·k) with k = √(C/A): an antiderivative of 1/(A·x² + C).
Expr binomial_arctangent(const Build& b, const SquareBinomial& q, const Expr& x) {
    // Differentiating atan(x/k)/(A·k) gives 1/(A·k²·(1 + x²/k²)) = 1/(A·k² + A·x²), and A·k² = C.
    // For A = 2, C = 8 the value is atan(x/√4)/(2·√4).
    const Expr k = b.call(fn::sqrt, b.mul({q.C, b.inv(q.A)}));
    return b.mul({b.call(fn::atan, b.mul({x, b.inv(k)})), b.inv(b.mul({q.A, k}))});
}

}  // namespace

// Only P^(−1/2) with P a two-factor product matches: one factor is the variable itself, the other
// a sum read as a − x. Both factor orders are accepted, since the loop only classifies factors.
std::optional<IntegrationResult> rule_reciprocal_sqrt_var_times_linear(Context& ctx, const Expr& integrand,
                                                                       const std::string& var) {
    if (!is_power_with_exponent(integrand, Rational(-1, 2)) || !integrand.operand(0).is_mul()) return std::nullopt;
    const Expr& product = integrand.operand(0);
    if (product.operand_count() != 2) return std::nullopt;
    // Points into integrand and is read only during this call; it stays null when no factor is a
    // sum.
    const Expr* sum = nullptr;
    bool variable = false;
    for (const Expr& f : product.operands()) {
        if (is_var(f, var))
            variable = true;
        else if (f.is_add())
            sum = &f;
        else
            return std::nullopt;
    }
    if (!variable || !sum) return std::nullopt;
    const Build b{ctx};
    // a accumulates every var-free term of the sum. −x may be written as −1·x or as x·−1, and any
    // other term with var declines, so x·(a + 2x) does not match.
    Expr a = make_small_integer(ctx, 0);
    bool minus_x = false;
    for (const Expr& t : sum->operands()) {
        if (t.is_mul() && t.operand_count() == 2 && is_number_equal(t.operand(0), Rational(-1)) && is_var(t.operand(1), var))
            minus_x = true;
        else if (t.is_mul() && t.operand_count() == 2 && is_number_equal(t.operand(1), Rational(-1)) && is_var(t.operand(0), var))
            minus_x = true;
        else if (is_free_of_variable(t, var))
            a = b.add({a, t});
        else
            return std::nullopt;
    }
    // Without a −x term the radicand is not x·(a − x). An a that compares equal to 0 would leave
    // 2/a without a value.
    if (!minus_x || is_number_equal(a, Rational(0))) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    // For a = 4 the value is asin(x/2 − 1), which runs from −π/2 at x = 0 to π/2 at x = 4, the
    // ends of the interval where x·(4 − x) > 0.
    Expr value = b.call(fn::asin, b.add({b.mul({b.num(2), b.inv(a), x}), b.num(-1)}));
    // The derivative of asin(2x/a - 1) is sign(a)/√(x·(a - x)).
    if (a.is_number() && expr_numeric_value(a).is_negative()) value = b.mul({b.num(-1), value});
    return answer(std::move(value), "∫1/√(x·(a-x)) dx = asin(2x/a - 1)");
}

// Each term of the reciprocated sum is read as k·x^e with e from 0 to 2, and k is added to C, B or
// A according to e. Terms with var in any other form, or of total degree above 2, decline.
std::optional<IntegrationResult> rule_symbolic_atan_quadratic(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!is_reciprocal_of_sum(integrand)) return std::nullopt;
    const Build b{ctx};
    Expr A = b.num(0), B = b.num(0), C = b.num(0);
    for (const Expr& t : integrand.operand(0).operands()) {
        if (is_free_of_variable(t, var)) {
            C = b.add({C, t});
            continue;
        }
        Expr k = b.num(1);
        long e = 0;
        // x, or x^n with an integer 0 <= n <= 2 (a higher power ends the match).
        const auto degree_of = [&](const Expr& f) -> std::optional<long> {
            if (is_var(f, var)) return 1;
            if (f.is_pow() && f.operand_count() == 2 && is_var(f.operand(0), var)) {
                const std::optional<long> n = small_integer_value(f.operand(1));
                if (n && *n >= 0 && *n <= 2) return *n;
            }
            return std::nullopt;
        };
        if (const std::optional<long> d = degree_of(t)) {
            e = *d;
        } else if (t.is_mul()) {
            // For a product the degrees of its x factors add and its var-free factors multiply
            // into k: 3·x·x gives e = 2 and k = 3, which goes to A.
            for (const Expr& f : t.operands()) {
                if (const std::optional<long> d = degree_of(f))
                    e += *d;
                else if (is_free_of_variable(f, var))
                    k = b.mul({k, f});
                else
                    return std::nullopt;
                // This check runs after each factor, so the match ends as soon as the degree
                // passes 2.
                if (e > 2) return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
        // Degree 0 feeds C, degree 1 feeds B and degree 2 feeds A.
        Expr& target = e == 0 ? C : e == 1 ? B : A;
        target = b.add({target, k});
    }
    // With A the number 0 the denominator is at most linear and has no arctangent form.
    if (is_number_equal(A, Rational(0))) return std::nullopt;
    const Expr D = b.add({b.mul({b.num(4), A, C}), b.mul({b.num(-1), B, B})});
    // A numeric D < 0 makes this arctangent non-real, and D = 0 would divide by √0. A symbolic D
    // is accepted as it stands.
    if (D.is_number() && !expr_numeric_value(D).is_positive()) return std::nullopt;
    const Expr R = b.call(fn::sqrt, D);
    const Expr x = make_symbol(ctx, var);
    // For 1/(x² + 2x + 5): A = 1, B = 2, C = 5, D = 20 − 4 = 16, and the value is 2/√16·atan((2x +
    // 2)/√16).
    return answer(b.mul({b.num(2), b.inv(R), b.call(fn::atan, b.mul({b.inv(R), b.add({b.mul({b.num(2), A, x}), B})}))}),
                  "symbolic atan: ∫1/(A·x²+B·x+C) dx");
}

// Only numeric coefficients are read, from a sum of at least two terms. Each term must be a number
// (c), x (b = 1), x² (a = 1), or a number times x or x² in either order; anything else declines.
std::optional<IntegrationResult> rule_atan_quadratic(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!is_reciprocal_of_sum(integrand) || integrand.operand(0).operand_count() < 2) return std::nullopt;
    // An absent b or c counts as 0 below, while an absent a declines.
    std::optional<Rational> a, bq, c;
    for (const Expr& t : integrand.operand(0).operands()) {
        if (t.is_number()) {
            c = expr_numeric_value(t);
        } else if (is_var(t, var)) {
            bq = Rational(1);
        } else if (is_var_squared(t, var)) {
            a = Rational(1);
        } else if (t.is_mul() && t.operand_count() == 2 && (t.operand(0).is_number() || t.operand(1).is_number())) {
            const Expr& k = t.operand(0).is_number() ? t.operand(0) : t.operand(1);
            const Expr& f = t.operand(0).is_number() ? t.operand(1) : t.operand(0);
            if (is_var(f, var))
                bq = expr_numeric_value(k);
            else if (is_var_squared(f, var))
                a = expr_numeric_value(k);
            else
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // Only a present, positive a is handled here.
    if (!a || !a->is_positive()) return std::nullopt;
    const Rational bv = bq.value_or(Rational(0));
    const Rational cv = c.value_or(Rational(0));
    const Rational D = Rational(4) * *a * cv - bv * bv;
    // D = 4ac − b² must be positive: for a = 1, b = 2, c = 5 it is 16.
    if (!D.is_positive()) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    // √D = √(num·den)/den. So when num·den is a perfect square with root r, s = r/den is √D as an
    // exact rational: D = 9/4 gives num·den = 36, r = 6 and s = 6/4 = 3/2.
    const mpz_class nd = D.numerator() * D.denominator();
    const PerfectSquareRoot root = mpz_sqrt_if_perfect_square(nd, D.denominator());
    // With s exact the answer is (2/s)·atan((2a/s)·x + b/s). For x² + 2x + 5, s = 4 and it is
    // ½·atan(x/2 + ½).
    if (root.perfect) {
        const Rational s(root.root, D.denominator());
        return answer(b.mul({b.num(Rational(2) / s), b.call(fn::atan, b.add({b.mul({b.num(Rational(2) * *a / s), x}), b.num(bv / s)}))}),
                      "atan form: ∫1/(ax²+bx+c) dx");
    }
    // Otherwise √D stays an unevaluated root, and the general form 2/√D·atan((2a·x + b)/√D) is
    // built.
    const Expr R = b.call(fn::sqrt, b.num(D));
    return answer(b.mul({b.mul({b.num(2), b.inv(R)}),
                         b.call(fn::atan, b.mul({b.inv(R), b.add({b.mul({b.num(Rational(2) * *a), x}), b.num(bv)})}))}),
                  "atan form: ∫1/(ax²+bx+c) dx");
}

// Both A and C may be symbolic; the reading, and the refusal of numeric A·C < 0, come from
// read_square_binomial.
std::optional<IntegrationResult> rule_symbolic_atan_binomial(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!is_reciprocal_of_sum(integrand)) return std::nullopt;
    const std::optional<SquareBinomial> q = read_square_binomial(ctx, integrand.operand(0), var);
    if (!q) return std::nullopt;
    const Build b{ctx};
    return answer(binomial_arctangent(b, *q, make_symbol(ctx, var)), "symbolic atan form: ∫1/(A·x²+C) dx");
}

// Matches only a sum raised to exactly −2, then reads it as A·x² + C as in the reciprocal case.
std::optional<IntegrationResult> rule_symbolic_atan_binomial_squared(Context& ctx, const Expr& integrand,
                                                                     const std::string& var) {
    if (!is_power_with_exponent(integrand, Rational(-2)) || !integrand.operand(0).is_add()) return std::nullopt;
    const std::optional<SquareBinomial> q = read_square_binomial(ctx, integrand.operand(0), var);
    if (!q) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    // Q is rebuilt from the collected A and C rather than taken from the integrand.
    const Expr Q = b.add({b.mul({q->A, b.pow(x, 2)}), q->C});
    // ∫1/Q² = x/(2C·Q) + (1/(2C))·∫1/Q.
    const Expr T1 = b.mul({x, b.inv(b.mul({b.num(2), q->C, Q}))});
    // T2 is 1/(2C) times the arctangent of slot 63, with the same k = √(C/A).
    const Expr T2 = b.mul({b.inv(b.mul({b.num(2), q->C})), binomial_arctangent(b, *q, x)});
    return answer(b.add({T1, T2}), "symbolic atan form: ∫1/(A·x²+C)² dx");
}

// The base must be a sum of a number a and an x² term with a numeric coefficient on either side;
// any other term declines.
std::optional<IntegrationResult> rule_reciprocal_binomial_squared(Context& ctx, const Expr& integrand,
                                                                  const std::string& var) {
    if (!is_power_with_exponent(integrand, Rational(-2)) || !integrand.operand(0).is_add()) return std::nullopt;
    const Expr& S = integrand.operand(0);
    Rational a(0), bq(0);
    for (const Expr& t : S.operands()) {
        if (t.is_number())
            a = expr_numeric_value(t);
        else if (is_var_squared(t, var))
            bq = Rational(1);
        else if (t.is_mul() && t.operand_count() == 2 && t.operand(0).is_number() && is_var_squared(t.operand(1), var))
            bq = expr_numeric_value(t.operand(0));
        else if (t.is_mul() && t.operand_count() == 2 && t.operand(1).is_number() && is_var_squared(t.operand(0), var))
            bq = expr_numeric_value(t.operand(1));
        else
            return std::nullopt;
    }
    // With bq = 0 no x² term was read, and with a = 0 the factor 1/(2a) below has no value.
    if (a.is_zero() || bq.is_zero()) return std::nullopt;
    const Build b{ctx};
    const Expr R = b.inv(S);
    // ∫1/S is left to integrate_risch. Its answer is used only when it succeeded, has a value and
    // differentiates back to 1/S; otherwise the rule declines.
    const IntegrationResult inner = integrate_risch(ctx, R, var);
    if (!inner.ok || !inner.value || !is_antiderivative(ctx, inner.value, R, var)) return std::nullopt;
    // h = 1/(2a). Since d/dx(x/S) = (a − b·x²)/S² = 2a/S² − 1/S, the answer is h·x/S + h·∫1/S. For
    // a = b = 1 and ∫1/(1 + x²) = atan(x) it is x/(2(1 + x²)) + atan(x)/2.
    const Expr h = b.num(Rational(1) / (Rational(2) * a));
    const Expr x = make_symbol(ctx, var);
    return answer(b.add({b.mul({h, x, R}), b.mul({h, inner.value})}), "∫1/(a+bx²)² dx");
}

}  // namespace tovalix

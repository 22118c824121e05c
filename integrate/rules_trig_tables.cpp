// Rules of the table for sines, cosines and their kin of the bare variable.
#include "integrate/rules_trig_tables.h"

#include <map>
#include <vector>

#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/rule_shapes.h"
#include "integrate/rule_table.h"

namespace tovalix {

using namespace rule_shapes;

namespace {

// match_sin_cos_power: sin(x), cos(x) (exponent 1) or sin(x)^k, cos(x)^k with
// an integer k that fits a machine integer.
struct SinCosPower {
    // Name of the matched call, taken from the call itself, so it is always fn::sin or fn::cos;
    // callers compare it against those names.
    std::string name;
    // 1 for a bare call, otherwise the integer exponent as written, which may be zero or negative;
    // callers check the range themselves.
    long exponent = 0;
};

// Tries the power shape first: a sin/cos power whose exponent is not a small integer returns no
// match at once, rather than also being tested as a bare call.
std::optional<SinCosPower> match_sin_cos_power(const std::string& var, const Expr& e) {
    const auto sin_or_cos = [&](const Expr& f) { return is_call_of_var(f, fn::sin, var) || is_call_of_var(f, fn::cos, var); };
    if (e.is_pow() && e.operand_count() == 2 && sin_or_cos(e.operand(0))) {
        if (std::optional<long> k = small_integer_value(e.operand(1))) return SinCosPower{e.operand(0).name(), *k};
        return std::nullopt;
    }
    if (sin_or_cos(e)) return SinCosPower{e.name(), 1};
    return std::nullopt;
}

}  // namespace

// Three groups are tried in order: a single call of the bare variable, an integer power of such a
// call, then a product of exactly two factors. The first row that matches returns; anything else
// declines. Each answer is rebuilt from a fresh symbol for var, not from the integrand's
// subexpressions.
std::optional<IntegrationResult> rule_elementary_trig_table(Context& ctx, const Expr& integrand, const std::string& var) {
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const auto f = [&](const char* name) { return b.call(name, x); };
    // (1/2)·x, the argument of the half-angle forms tan(x/2) and tanh(x/2) used by the csc, sech
    // and csch rows.
    const auto half_x = [&] { return b.mul({b.num(1, 2), x}); };
    // Negation is built as a product with −1, the same shape every other signed term here uses.
    const auto neg = [&](Expr e) { return b.mul({b.num(-1), std::move(e)}); };
    // log|u|: the logarithms of this table have arguments of either sign on the
    // real line (cos(x) < 0 on (π/2, 3π/2)), where log(u) would not be real.
    const auto log_abs = [&](Expr u) { return b.call(fn::log, b.call(fn::abs, std::move(u))); };
    // Group 1: one function of x.
    if (integrand.is_function() && integrand.operand_count() == 1 && is_var(integrand.operand(0), var)) {
        // Only the six circular functions have rows here; a sinh or cosh call of x falls through,
        // because the later groups need a power or a product.
        const std::string& n = integrand.name();
        if (n == fn::sin) return answer(neg(f(fn::cos)), "∫sin(x) dx = -cos(x)");
        if (n == fn::cos) return answer(f(fn::sin), "∫cos(x) dx = sin(x)");
        if (n == fn::tan) return answer(neg(log_abs(f(fn::cos))), "∫tan(x) dx = -log|cos(x)|");
        if (n == fn::cot) return answer(log_abs(f(fn::sin)), "∫cot(x) dx = log|sin(x)|");
        if (n == fn::sec) return answer(log_abs(b.add({f(fn::sec), f(fn::tan)})), "∫sec(x) dx = log|sec(x)+tan(x)|");
        if (n == fn::csc) return answer(neg(log_abs(b.add({f(fn::csc), f(fn::cot)}))), "∫csc(x) dx = -log|csc(x)+cot(x)|");
    }
    // Group 2: an integer power of a function of x.
    if (integrand.is_pow() && integrand.operand_count() == 2) {
        const Expr& base = integrand.operand(0);
        const std::optional<long> k = small_integer_value(integrand.operand(1));
        // Requires an integer exponent that fits a long and a one-argument call whose argument is
        // exactly the variable; sin(2x)^2 does not match.
        if (k && base.is_function() && base.operand_count() == 1 && is_var(base.operand(0), var)) {
            const std::string& n = base.name();
            const long e = *k;
            if (n == fn::sec && e == 2) return answer(f(fn::tan), "∫sec²(x) dx = tan(x)");
            if (n == fn::csc && e == 2) return answer(neg(f(fn::cot)), "∫csc²(x) dx = -cot(x)");
            if (n == fn::sech && e == 2) return answer(f(fn::tanh), "∫sech²(x) dx = tanh(x)");
            if (n == fn::csch && e == 2) return answer(neg(f(fn::coth)), "∫csch²(x) dx = -coth(x)");
            // cos^−1 is sec, so this returns the same answer as the sec row of group 1.
            if (n == fn::cos && e == -1)
                return answer(log_abs(b.add({f(fn::sec), f(fn::tan)})), "∫sec(x) dx = log|sec(x)+tan(x)|");
            if (n == fn::cos && e == -2) return answer(f(fn::tan), "∫sec²(x) dx = tan(x)");
            if (n == fn::sin && e == -2) return answer(neg(f(fn::cot)), "∫csc²(x) dx = -cot(x)");
            // Same antiderivative as the csc row of group 1 in another form: csc + cot = (1 +
            // cos)/sin = cot(x/2), so −log|csc + cot| = log|tan(x/2)|.
            if (n == fn::sin && e == -1) return answer(log_abs(b.call(fn::tan, half_x())), "∫csc(x) dx = log(tan(x/2))");
            // From cot² = csc² − 1: −cot(x) from the csc² part, −x from the −1.
            if (n == fn::cot && e == 2) return answer(b.add({neg(f(fn::cot)), neg(x)}), "∫cot²(x) dx = -cot(x) - x");
            // The reciprocal of a tangent is a cotangent and the other way
            // round (the quotient stage of the front door sees only the bare
            // variable; the linear substitution reaches these rows).
            if (n == fn::tan && e == -1) return answer(log_abs(f(fn::sin)), "∫cot(x) dx = log|sin(x)|");
            if (n == fn::cot && e == -1) return answer(neg(log_abs(f(fn::cos))), "∫tan(x) dx = -log|cos(x)|");
            // sinh² = (cosh(2x) − 1)/2, and ∫cosh(2x)/2 = sinh(2x)/4 = sinh·cosh/2.
            if (n == fn::sinh && e == 2)
                return answer(b.add({b.mul({b.num(1, 2), f(fn::sinh), f(fn::cosh)}), b.mul({b.num(-1, 2), x})}),
                              "∫sinh²(x) dx = sinh(x)cosh(x)/2 − x/2");
            if (n == fn::cosh && e == 2)
                return answer(b.add({b.mul({b.num(1, 2), x}), b.mul({b.num(1, 2), f(fn::sinh), f(fn::cosh)})}),
                              "∫cosh²(x) dx = x/2 + sinh(x)cosh(x)/2");
            if (n == fn::cosh && e == -2) return answer(f(fn::tanh), "∫sech²(x) dx = tanh(x)");
            if (n == fn::sinh && e == -2) return answer(neg(f(fn::coth)), "∫csch²(x) dx = -coth(x)");
            // sech is the reciprocal of cosh, so cosh^−1 maps to the sech antiderivative
            // 2·atan(tanh(x/2)).
            if (n == fn::cosh && e == -1)
                return answer(b.mul({b.num(2), b.call(fn::atan, b.call(fn::tanh, half_x()))}), "∫sech(x) dx = 2·atan(tanh(x/2))");
            if (n == fn::sinh && e == -1) return answer(log_abs(b.call(fn::tanh, half_x())), "∫csch(x) dx = log(tanh(x/2))");
        }
    }
    // Group 3: two factors.
    if (integrand.is_mul() && integrand.operand_count() == 2) {
        const Expr& p = integrand.operand(0);
        const Expr& q = integrand.operand(1);
        // True when the two factors are `one` (squared if one_squared) and `other`, in either
        // order. The unsquared test accepts only a bare call, so sec·tan and sec²·tan never match
        // the same row.
        const auto pair = [&](const char* one, bool one_squared, const char* other) {
            const auto first = [&](const Expr& e) {
                if (!one_squared) return is_call_of_var(e, one, var);
                return is_power_with_exponent(e, Rational(2)) && is_call_of_var(e.operand(0), one, var);
            };
            return (first(p) && is_call_of_var(q, other, var)) || (first(q) && is_call_of_var(p, other, var));
        };
        if (pair(fn::sec, false, fn::tan)) return answer(f(fn::sec), "∫sec(x)·tan(x) dx = sec(x)");
        if (pair(fn::csc, false, fn::cot)) return answer(neg(f(fn::csc)), "∫csc(x)·cot(x) dx = -csc(x)");
        // Substitution u = tan(x), du = sec²(x) dx, gives ∫u du = u²/2; the csc² row uses u =
        // cot(x) with du = −csc²(x) dx.
        if (pair(fn::sec, true, fn::tan)) return answer(b.mul({b.num(1, 2), b.pow(f(fn::tan), 2)}), "∫sec²(x)·tan(x) dx = tan²(x)/2");
        if (pair(fn::csc, true, fn::cot))
            return answer(b.mul({b.num(-1, 2), b.pow(f(fn::cot), 2)}), "∫csc²(x)·cot(x) dx = -cot²(x)/2");
    }
    return std::nullopt;
}

// Needs exactly two factors: one a sin power and one a cos power of the bare variable. Equal names
// (sin·sin) decline.
std::optional<IntegrationResult> rule_sin_cos_products(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    const std::optional<SinCosPower> p = match_sin_cos_power(var, integrand.operand(0));
    const std::optional<SinCosPower> q = match_sin_cos_power(var, integrand.operand(1));
    if (!p || !q || p->name == q->name) return std::nullopt;
    // The names differ and each is sin or cos, so exactly one factor is the sine: m is its
    // exponent and n the cosine's, whatever the factor order.
    const long m = p->name == fn::sin ? p->exponent : q->exponent;
    const long n = p->name == fn::cos ? p->exponent : q->exponent;
    // Both are at least 1 here, so the sum cannot overflow once each is <= 20.
    if (m < 1 || n < 1 || m > 20 || n > 20 || m + n > 20) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    // sin·cos = sin(2x)/2, whose integral is −cos(2x)/4.
    if (m == 1 && n == 1)
        return answer(b.mul({b.num(-1, 4), b.call(fn::cos, b.mul({b.num(2), x}))}), "∫sin(x)·cos(x) = -1/4·cos(2x)");
    // u = sin(x): sin(x)^3·cos(x) gives m = 3 and sin^4/4.
    if (n == 1)
        return answer(b.mul({b.num(1, m + 1), b.pow(b.call(fn::sin, x), m + 1)}), "∫sin^m·cos = sin^{m+1}/(m+1)");
    if (m == 1)
        return answer(b.mul({b.num(-1, n + 1), b.pow(b.call(fn::cos, x), n + 1)}), "∫sin·cos^n = -cos^{n+1}/(n+1)");
    // sin²·cos² = sin²(2x)/4 = (1 − cos(4x))/8, integrated term by term. This is the base row that
    // the even–even reduction below reaches.
    if (m == 2 && n == 2)
        return answer(b.add({b.mul({b.num(1, 8), x}), b.mul({b.num(-1, 32), b.call(fn::sin, b.mul({b.num(4), x}))})}),
                      "∫sin²·cos² = x/8 - sin(4x)/32");
    // Both exponents even (an odd one is slot 52's substitution): one step of
    // ∫sin^m·cos^n = sin^(m+1)·cos^(n−1)/(m+n) + ((n−1)/(m+n))·∫sin^m·cos^(n−2),
    // the rest by a walk of the table, down to the power reduction of sin^m.
    if (m % 2 == 0 && n % 2 == 0) {
        const Expr sin_x = b.call(fn::sin, x), cos_x = b.call(fn::cos, x);
        // The remaining integral goes back through the whole rule table with the cos exponent
        // lowered by two. For m = 2, n = 4 this is sin²·cos², handled by the row above, so the
        // result is sin³cos³/6 + (3/6)·(x/8 − sin(4x)/32).
        IntegrationResult J = apply_integration_rule_table(ctx, b.mul({b.pow(sin_x, m), b.pow(cos_x, n - 2)}), var);
        // If the table cannot finish the lower power, the whole rule declines rather than
        // returning a partial answer.
        if (!J.ok) return std::nullopt;
        return answer(b.add({b.mul({b.num(1, m + n), b.pow(sin_x, m + 1), b.pow(cos_x, n - 1)}),
                             b.mul({b.num(n - 1, m + n), J.value})}),
                      "∫sin^m·cos^n reduction");
    }
    // Reached when one exponent is odd and both are at least 2, such as sin³·cos².
    return std::nullopt;
}

// Accepts any number of factors. Each bare sin or cos counts as power 1 and repeated factors add
// up. Numeric factors are multiplied into c, other factors free of var are kept aside, and any
// other factor declines. Then one of the odd powers is peeled off and the rest is expanded as a
// polynomial in u.
std::optional<IntegrationResult> rule_sin_cos_powers_odd(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    constexpr long kMaxTotal = 12;
    const Expr x = make_symbol(ctx, var);
    Rational c(1);
    std::vector<Expr> constants;
    long m = 0, n = 0;
    for (const Expr& e : integrand.operands()) {
        if (is_unary_call(e, fn::sin) && e.operand(0) == x) {
            ++m;
        } else if (is_unary_call(e, fn::cos) && e.operand(0) == x) {
            ++n;
        } else if (e.is_pow() && e.operand_count() == 2 && e.operand(0).is_function() &&
                   e.operand(0).operand_count() == 1 && e.operand(0).operand(0) == x && small_integer_value(e.operand(1)) &&
                   *small_integer_value(e.operand(1)) >= 0) {
            // Negative exponents never reach this branch: they fail the >= 0 test and then the
            // free-of-variable test, so they decline.
            const long d = *small_integer_value(e.operand(1));
            // A factor above the bound ends the match before any sum can overflow.
            if (d > kMaxTotal) return std::nullopt;
            if (e.operand(0).name() == fn::sin)
                m += d;
            else if (e.operand(0).name() == fn::cos)
                n += d;
            else
                return std::nullopt;
        } else if (e.is_number()) {
            c = c * expr_numeric_value(e);
        } else if (is_free_of_variable(e, var)) {
            constants.push_back(e);
        } else {
            return std::nullopt;
        }
        // Running totals are checked after every factor, so a long product of bare calls also
        // stops at the bound.
        if (m > kMaxTotal || n > kMaxTotal) return std::nullopt;
    }
    // Both functions must appear; pure sine or cosine powers belong to other rules.
    if (m < 1 || n < 1 || m + n > kMaxTotal) return std::nullopt;
    const Build b{ctx};
    Expr u;
    long p = 0, k = 0;
    Rational s(1);
    const char* method = nullptr;
    // An odd n is preferred. With u = sin, cos^n dx = (1 − u²)^k du where k = (n − 1)/2. For odd m
    // only, u = cos and du = −sin dx, which is why s = −1.
    if (n % 2 == 1) {
        u = b.call(fn::sin, x);
        p = m;
        k = (n - 1) / 2;
        method = "∫sin^m·cos^n (u=sin, n odd)";
    } else if (m % 2 == 1) {
        u = b.call(fn::cos, x);
        p = n;
        k = (m - 1) / 2;
        s = Rational(-1);
        method = "∫sin^m·cos^n (u=cos, m odd)";
    } else {
        return std::nullopt;
    }
    // u^p·(1 - u²)^k, coefficient by power of u.
    std::map<long, Rational> a;
    for (long i = 0; i <= k; ++i) {
        Rational binom(1);
        // Builds C(k, i) as the product over j of (k − i + j)/j. For k = 2, i = 1: 2/1 = 2.
        for (long j = 1; j <= i; ++j) binom = binom * Rational(k - i + j, j);
        // Sign (−1)^i from expanding (1 − u²)^k.
        if (i % 2 == 1) binom = -binom;
        // Example sin²·cos³: p = 2, k = 1 gives a[2] = 1 and a[4] = −1, and the terms below become
        // sin³/3 − sin⁵/5.
        a[p + 2 * i] = a[p + 2 * i] + binom;
    }
    std::vector<Expr> terms;
    for (const auto& [d, coeff] : a) {
        if (coeff.is_zero()) continue;
        // Integrates u^d to u^(d+1)/(d+1), with the sign s of the substitution applied.
        terms.push_back(b.mul({b.num(s * coeff / Rational(d + 1)), b.pow(u, d + 1)}));
    }
    // No terms gives 0, and one term is used bare, so no single-operand sum is built.
    Expr sum = terms.empty() ? make_small_integer(ctx, 0) : terms.size() == 1 ? terms[0] : b.add(std::move(terms));
    // The numeric factor comes first, then the kept symbolic constants, then the polynomial in u.
    std::vector<Expr> factors{b.num(c)};
    for (Expr& e : constants) factors.push_back(std::move(e));
    factors.push_back(std::move(sum));
    return answer(b.mul(std::move(factors)), method);
}

std::optional<IntegrationResult> rule_sin_over_one_plus_cos_squared(Context& ctx, const Expr& integrand,
                                                                   const std::string& var) {
    // Exactly two factors in either order: sin(x) and the reciprocal of 1 + cos(x)². A second sine
    // or a second reciprocal fails its guard and declines.
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    const Expr* sum = nullptr;
    bool sine = false;
    for (const Expr& e : integrand.operands()) {
        if (!sine && is_call_of_var(e, fn::sin, var))
            sine = true;
        else if (!sum && is_reciprocal_of_sum(e))
            sum = &e.operand(0);
        else
            return std::nullopt;
    }
    if (!sine || !sum || sum->operand_count() != 2) return std::nullopt;
    bool one = false, square = false;
    for (const Expr& t : sum->operands()) {
        if (!one && is_number_equal(t, Rational(1)))
            one = true;
        else if (!square && is_power_with_exponent(t, Rational(2)) && is_call_of_var(t.operand(0), fn::cos, var))
            square = true;
        else
            return std::nullopt;
    }
    if (!one || !square) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    // With u = cos(x), du = −sin dx: −∫du/(1 + u²) = −atan(u).
    return answer(b.mul({b.num(-1), b.call(fn::atan, b.call(fn::cos, x))}), "∫sin(x)/(1+cos²(x)) dx = -atan(cos(x))");
}

// Numerator factors: at most one sin(x) and one cos(x). The denominator is a single reciprocal of
// a sum whose terms come from {1, sin, cos, sin²}, each at most once. Only the four flag
// combinations below answer; without a numerator factor none of them holds.
std::optional<IntegrationResult> rule_trig_over_one_plus_trig(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const auto is_f = [&](const Expr& e, const char* name) { return is_unary_call(e, name) && e.operand(0) == x; };
    bool num_sin = false, num_cos = false;
    const Expr* sum = nullptr;
    for (const Expr& e : integrand.operands()) {
        if (is_f(e, fn::sin) && !num_sin)
            num_sin = true;
        else if (is_f(e, fn::cos) && !num_cos)
            num_cos = true;
        else if (is_reciprocal_of_sum(e) && !sum)
            sum = &e.operand(0);
        else
            return std::nullopt;
    }
    if (!sum) return std::nullopt;
    bool one = false, s = false, c = false, s2 = false;
    for (const Expr& t : sum->operands()) {
        if (is_number_equal(t, Rational(1)) && !one)
            one = true;
        else if (is_f(t, fn::sin) && !s)
            s = true;
        else if (is_f(t, fn::cos) && !c)
            c = true;
        else if (is_power_with_exponent(t, Rational(2)) && is_f(t.operand(0), fn::sin) && !s2)
            s2 = true;
        else
            return std::nullopt;
    }
    const Build b{ctx};
    // sin/(1 + sin) = 1 − 1/(1 + sin), and ∫1/(1 + sin) = tan − sec.
    if (num_sin && !num_cos && one && s && !c && !s2)
        return answer(b.add({x, b.mul({b.num(-1), b.call(fn::tan, x)}), b.call(fn::sec, x)}), "∫sin/(1+sin) dx = x - tan + sec");
    // cos/(1 + cos) = 1 − 1/(1 + cos), and ∫1/(1 + cos) = tan(x/2).
    if (num_cos && !num_sin && one && c && !s && !s2)
        return answer(b.add({x, b.mul({b.num(-1), b.call(fn::tan, b.mul({b.num(1, 2), x}))})}),
                      "∫cos/(1+cos) dx = x - tan(x/2)");
    // cos = ½((sin + cos) + (cos − sin)), and cos − sin is the derivative of sin + cos, giving x/2
    // + log|sin + cos|/2.
    if (num_cos && !num_sin && s && c && !one && !s2)
        return answer(b.mul({b.num(1, 2), b.add({x, b.call(fn::log, b.call(fn::abs, b.add({b.call(fn::sin, x), b.call(fn::cos, x)})))})}),
                      "∫cos/(sin+cos) dx = (x+log(sin+cos))/2");
    // u = sin: ∫u/(1 + u²) du = log(1 + u²)/2. No absolute value is needed because 1 + sin² > 0.
    if (num_sin && num_cos && one && s2 && !s && !c)
        return answer(b.mul({b.num(1, 2), b.call(fn::log, b.add({b.num(1), b.pow(b.call(fn::sin, x), 2)}))}),
                      "∫sin·cos/(1+sin²) dx = log(1+sin²)/2");
    return std::nullopt;
}

std::optional<IntegrationResult> rule_reciprocal_one_plus_trig(Context& ctx, const Expr& integrand, const std::string& var) {
    // The sum must have exactly two terms: the number 1 and a sin or cos of x, possibly multiplied
    // by −1 on either side. 1/(1 − cos(x)) gives sign −1 and t = cos.
    if (!is_reciprocal_of_sum(integrand) || integrand.operand(0).operand_count() != 2) return std::nullopt;
    const auto trig = [&](const Expr& e) { return is_call_of_var(e, fn::cos, var) || is_call_of_var(e, fn::sin, var); };
    int sign = 1;
    std::string t;
    bool one = false;
    for (const Expr& term : integrand.operand(0).operands()) {
        if (is_number_equal(term, Rational(1))) {
            one = true;
        } else if (trig(term)) {
            t = term.name();
        } else if (term.is_mul() && term.operand_count() == 2 && is_number_equal(term.operand(0), Rational(-1)) &&
                   trig(term.operand(1))) {
            t = term.operand(1).name();
            sign = -1;
        } else if (term.is_mul() && term.operand_count() == 2 && is_number_equal(term.operand(1), Rational(-1)) &&
                   trig(term.operand(0))) {
            t = term.operand(0).name();
            sign = -1;
        } else {
            return std::nullopt;
        }
    }
    // Both terms must have been seen: 1/(1 + 1) leaves t empty and 1/(sin + cos) leaves one false,
    // so both decline.
    if (!one || t.empty()) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr h = b.mul({b.num(1, 2), x});
    if (t == fn::cos && sign > 0) return answer(b.call(fn::tan, h), "∫1/(1+cos(x)) dx = tan(x/2)");
    if (t == fn::cos) return answer(b.mul({b.num(-1), b.call(fn::cot, h)}), "∫1/(1-cos(x)) dx = -cot(x/2)");
    if (sign > 0)
        return answer(b.add({b.call(fn::tan, x), b.mul({b.num(-1), b.call(fn::sec, x)})}), "∫1/(1+sin(x)) dx = tan(x) - sec(x)");
    return answer(b.add({b.call(fn::tan, x), b.call(fn::sec, x)}), "∫1/(1-sin(x)) dx = tan(x) + sec(x)");
}

// First tries 1/(1 + tan²) = cos² = (1 + cos(2x))/2. Otherwise it reads the sum as a + b·tan with
// rational a, b, writes 1/(a + b·tan) as cos/(a·cos + b·sin) and splits the result into a multiple
// of x plus a log term.
std::optional<IntegrationResult> rule_reciprocal_tan_forms(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!is_reciprocal_of_sum(integrand)) return std::nullopt;
    const Expr& sum = integrand.operand(0);
    const Expr x = make_symbol(ctx, var);
    const Build b{ctx};
    const auto is_tan = [&](const Expr& e) { return is_unary_call(e, fn::tan) && e.operand(0) == x; };
    // 1 + tan².
    if (sum.operand_count() == 2) {
        bool one = false, square = false;
        // Other terms are ignored in this loop, but a sum that does not match here still reaches
        // the general loop, which declines on them.
        for (const Expr& t : sum.operands()) {
            if (is_number_equal(t, Rational(1)))
                one = true;
            else if (is_power_with_exponent(t, Rational(2)) && is_tan(t.operand(0)))
                square = true;
        }
        if (one && square)
            return answer(b.add({b.mul({b.num(1, 2), x}), b.mul({b.num(1, 4), b.call(fn::sin, b.mul({b.num(2), x}))})}),
                          "∫1/(1+tan²) dx = x/2 + sin(2x)/4");
    }
    // a + b·tan.
    Rational a(0), bt(0);
    bool tangent = false;
    for (const Expr& t : sum.operands()) {
        if (t.is_number()) {
            a = a + expr_numeric_value(t);
        } else if (is_tan(t)) {
            bt = bt + Rational(1);
            tangent = true;
        } else if (t.is_mul() && t.operand_count() == 2 &&
                   ((t.operand(0).is_number() && is_tan(t.operand(1))) || (t.operand(1).is_number() && is_tan(t.operand(0))))) {
            const Rational c = expr_numeric_value(t.operand(0).is_number() ? t.operand(0) : t.operand(1));
            if (c.is_zero()) return std::nullopt;
            bt = bt + c;
            tangent = true;
        } else {
            return std::nullopt;
        }
    }
    if (!tangent) return std::nullopt;
    // d = a² + b². Example 1/(1 + tan): a = 1, b = 1, d = 2 gives x/2 + log|cos + sin|/2.
    const Rational d = bt * bt + a * a;
    // d is zero only when a and b are both zero, for instance tan + (−1)·tan with no constant.
    if (d.is_zero()) return std::nullopt;
    Expr lin = b.add({b.mul({b.num(a), b.call(fn::cos, x)}), b.mul({b.num(bt), b.call(fn::sin, x)})});
    return answer(b.add({b.mul({b.num(a / d), x}), b.mul({b.num(bt / d), b.call(fn::log, b.call(fn::abs, std::move(lin)))})}),
                  "∫1/(a+b·tan) dx");
}

// Collects the denominator as a + b·sin + c·cos with rational coefficients, summing repeated
// terms. t = tan(x/2) turns dx/(…) into 2dt/((a − c)t² + 2b·t + (a + c)). The sign of R = a² − b²
// − c² picks an atan form or a log form.
std::optional<IntegrationResult> rule_weierstrass_substitution(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!is_reciprocal_of_sum(integrand)) return std::nullopt;
    Rational a(0), bs(0), c(0);
    for (const Expr& t : integrand.operand(0).operands()) {
        if (t.is_number()) {
            a = a + expr_numeric_value(t);
        } else if (t.is_function() && t.operand_count() == 1 && is_var(t.operand(0), var)) {
            if (t.name() == fn::sin)
                bs = bs + Rational(1);
            else if (t.name() == fn::cos)
                c = c + Rational(1);
            else
                return std::nullopt;
        } else if (t.is_mul() && t.operand_count() == 2) {
            const bool first_number = t.operand(0).is_number();
            const Expr& k = first_number ? t.operand(0) : t.operand(1);
            const Expr& f = first_number ? t.operand(1) : t.operand(0);
            if (!k.is_number() || !(is_call_of_var(f, fn::sin, var) || is_call_of_var(f, fn::cos, var))) return std::nullopt;
            const Rational kv = expr_numeric_value(k);
            if (kv.is_zero()) return std::nullopt;
            (f.name() == fn::sin ? bs : c) = (f.name() == fn::sin ? bs : c) + kv;
        } else {
            return std::nullopt;
        }
    }
    const Rational R = (a * a - bs * bs) - c * c;
    // R = 0 makes the quadratic in t a perfect square; that case declines.
    if (R.is_zero()) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr T = b.call(fn::tan, b.mul({b.num(1, 2), x}));
    // 1/(2 + cos): a = 2, c = 1, b = 0, R = 3, giving (2/√3)·atan(tan(x/2)/√3).
    if (R.is_positive()) {
        const Expr u = b.inv(b.call(fn::sqrt, b.num(R)));
        return answer(b.mul({b.num(2), u, b.call(fn::atan, b.mul({u, b.add({b.mul({b.num(a - c), T}), b.num(bs)})}))}),
                      "Weierstrass (atan): ∫1/(a+b·sin+c·cos) dx");
    }
    // Here R is negative, and with a = c it equals −b², so b ≠ 0 and 1/b exists.
    if (a == c) {
        // dx/(a + b sin x + a cos x) = dt/(a + b t) with t = tan(x/2).
        return answer(b.mul({b.num(Rational(1) / bs), b.call(fn::log, b.call(fn::abs, b.add({b.num(a), b.mul({b.num(bs), T})})))}),
                      "Weierstrass (log): ∫1/(a+b·sin+c·cos) dx");
    }
    // delta = −4R > 0, the discriminant of (a − c)t² + 2b·t + (a + c). L = 2(a − c)t + 2b is that
    // quadratic's derivative, and the answer is 2/√delta·log|(L − √delta)/(L + √delta)|.
    const Rational delta = Rational(4) * ((bs * bs + c * c) - a * a);
    const Expr s = b.call(fn::sqrt, b.num(delta));
    const Expr L = b.add({b.mul({b.num(Rational(2) * (a - c)), T}), b.num(Rational(2) * bs)});
    const Expr P = b.add({L, s});
    const Expr M = b.add({L, b.mul({b.num(-1), s})});
    const Expr Q = b.mul({M, b.inv(P)});
    return answer(b.mul({b.num(2), b.inv(s), b.call(fn::log, b.call(fn::abs, Q))}), "Weierstrass (log): ∫1/(a+b·sin+c·cos) dx");
}

// Two factors in either order: exp(a·x) and sin² or cos² of b·x, each argument being x or a number
// times x. Unmatched factors are skipped, but both pointers must be set. It uses sin² = (1 −
// cos(2bx))/2 and cos² = (1 + cos(2bx))/2.
std::optional<IntegrationResult> rule_exp_times_trig_squared(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    const Expr* e = nullptr;
    const Expr* sq = nullptr;
    for (const Expr& f : integrand.operands()) {
        if (is_unary_call(f, fn::exp))
            e = &f;
        else if (is_power_with_exponent(f, Rational(2)) && (is_unary_call(f.operand(0), fn::sin) || is_unary_call(f.operand(0), fn::cos)))
            sq = &f;
    }
    if (!e || !sq) return std::nullopt;
    const auto linear = [&](const Expr& u) -> std::optional<Rational> {
        if (is_var(u, var)) return Rational(1);
        if (u.is_mul() && u.operand_count() == 2) {
            if (u.operand(0).is_number() && is_var(u.operand(1), var)) return expr_numeric_value(u.operand(0));
            if (u.operand(1).is_number() && is_var(u.operand(0), var)) return expr_numeric_value(u.operand(1));
        }
        return std::nullopt;
    };
    const std::optional<Rational> a = linear(e->operand(0));
    const std::optional<Rational> bc = linear(sq->operand(0).operand(0));
    // a ≠ 0 keeps 1/(2a) finite, and it also makes a² + 4b² positive for F below.
    if (!a || !bc || a->is_zero() || bc->is_zero()) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr E = b.call(fn::exp, b.mul({b.num(*a), x}));
    // ∫e^(ax)/2 dx = e^(ax)/(2a).
    const Expr T = b.mul({b.num(Rational(1) / (Rational(2) * *a)), E});
    const Rational two_b = Rational(2) * *bc;
    const Expr U = b.call(fn::cos, b.mul({b.num(two_b), x}));
    const Expr V = b.call(fn::sin, b.mul({b.num(two_b), x}));
    const Expr L = b.add({b.mul({b.num(*a), U}), b.mul({b.num(two_b), V})});
    // ∫e^(ax)·cos(2bx) dx = e^(ax)(a·cos(2bx) + 2b·sin(2bx))/(a² + 4b²). For a = b = 1 that is
    // e^x(cos 2x + 2 sin 2x)/5.
    const Expr F = b.mul({b.num(Rational(1) / (*a * *a + two_b * two_b)), E, L});
    // The sign of the cos(2bx) half picks the result: T − F/2 for sine squared, T + F/2 for cosine
    // squared.
    if (sq->operand(0).name() == fn::sin)
        return answer(b.add({T, b.mul({b.num(-1, 2), F})}), "∫e^(ax)·sin²(bx) dx");
    return answer(b.add({T, b.mul({b.num(1, 2), F})}), "∫e^(ax)·cos²(bx) dx");
}

}  // namespace tovalix

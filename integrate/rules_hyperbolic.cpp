// Integration rules for the hyperbolic functions (slots 22, 72, 75, 76, 77, 78 and 79).
#include "integrate/rules_hyperbolic.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"
#include "numbertheory/binomial.h"

namespace tovalix {

namespace {

using rule_shapes::num;
using rule_shapes::call;
using rule_shapes::power;

// x when a = 1, else the product a·x.
Expr multiple_of(Context& ctx, const Rational& a, const Expr& x) {
    // Callers use this to rebuild the argument of sinh, cosh, tanh, sech or csch from the matched
    // rational, so a = 1 gives the tree x rather than 1·x.
    return a.is_one() ? x : make_mul(ctx, {num(ctx, a), x});
}

}  // namespace

// Rule: odd powers of cosh and sinh by cosh² = 1 + sinh².
std::optional<IntegrationResult> rule_odd_hyperbolic_powers(Context& ctx, const Expr& integrand, const std::string& var) {
    std::string name;
    std::int64_t n = 1;
    // Takes f(x)^e only when the exponent is an integer node and the base is a call on the
    // variable. The function name is checked afterwards, so both this path and the bare-call path
    // share that check.
    if (integrand.is_pow() && integrand.operand_count() == 2 && integrand.operand(1).is_integer() &&
        is_function_of_var(integrand.operand(0), var)) {
        std::optional<std::int64_t> e = small_integer_value(integrand.operand(1));
        // Declines on an exponent that is not positive, is even, exceeds kMaxHyperbolicOddPower,
        // or does not fit small_integer_value. This caps the sum at 51 terms.
        if (!e || *e <= 0 || *e % 2 == 0 || *e > kMaxHyperbolicOddPower) return std::nullopt;
        n = *e;
        name = integrand.operand(0).name();
    } else if (is_function_of_var(integrand, var)) {
        // A bare call keeps n = 1, so k = 0 and the sum has the single term u.
        name = integrand.name();
    } else {
        return std::nullopt;
    }
    if (name != fn::cosh && name != fn::sinh) return std::nullopt;
    // For example, n = 5 gives k = 2, and the sum below runs i = 0, 1, 2.
    const long k = static_cast<long>((n - 1) / 2);
    // u is the other function. cosh^(2k+1) = (1 + sinh²)^k·cosh, and sinh^(2k+1) = (cosh² −
    // 1)^k·sinh, so substituting u turns each into a binomial sum of odd powers of u.
    const Expr u = call(ctx, name == fn::cosh ? fn::sinh : fn::cosh, make_symbol(ctx, var));
    std::vector<Expr> terms;
    for (long i = 0; i <= k; ++i) {
        Rational c = Rational(binomial_coefficient(k, i)) / Rational(2 * i + 1);
        // The (cosh² − 1)^k expansion gives sinh the sign (−1)^(k−i). For n = 3 (k = 1), sinh³
        // gives −cosh + cosh³/3, while cosh³ gives sinh + sinh³/3.
        if (name == fn::sinh && (k - i) % 2) c = -c;
        terms.push_back(make_mul(ctx, {num(ctx, c), power(ctx, u, 2 * i + 1)}));
    }
    // n = 1 yields one term, which is returned directly instead of being wrapped in a one-operand
    // sum.
    Expr value = terms.size() == 1 ? std::move(terms.front()) : make_add(ctx, std::move(terms));
    return antiderivative_result(std::move(value), name == fn::cosh ? "∫cosh^(2k+1) dx" : "∫sinh^(2k+1) dx");
}

// Verdict: a power of x times tanh, coth, tan or cot (or sinh/cosh) has a
// dilogarithm in its antiderivative. Only the exact shape gets the verdict:
// x·tan(x)·cot(x) = x or a second reciprocal factor would make it elementary.
std::optional<IntegrationResult> rule_power_times_tanh_nonelementary(Context&, const Expr& integrand,
                                                                     const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    // t counts tanh, coth, tan and cot calls on x; s counts sinh(x); r counts cosh(x)^(−1); p
    // records whether a power of x was seen.
    int t = 0, s = 0, r = 0;
    bool p = false;
    for (const Expr& f : integrand.operands()) {
        if (is_function_of_var(f, var) &&
            (f.name() == fn::tanh || f.name() == fn::coth || f.name() == fn::cot || f.name() == fn::tan)) {
            ++t;
        } else if (is_named_function_of_var(f, fn::sinh, var)) {
            ++s;
        } else if (f.is_pow() && f.operand_count() == 2 && is_number_equal(f.operand(1), Rational(-1)) &&
                   is_named_function_of_var(f.operand(0), fn::cosh, var)) {
            ++r;
        } else if (is_the_variable(f, var) ||
                   (f.is_pow() && f.operand_count() == 2 && is_the_variable(f.operand(0), var) &&
                    f.operand(1).is_number() && !expr_numeric_value(f.operand(1)).is_zero())) {
            if (p) return std::nullopt;
            p = true;
        } else if (!f.is_number()) {
            return std::nullopt;
        }
    }
    const bool one_t = t == 1 && s == 0 && r == 0;
    const bool sinh_over_cosh = t == 0 && s == 1 && r == 1;
    // For example, x·tanh(x) and x²·sinh(x)·cosh(x)^(−1) get the verdict. tanh(x) alone (no power
    // of x) and x·tanh(x)·cot(x) (t = 2) decline.
    if (!p || !(one_t || sinh_over_cosh)) return std::nullopt;
    // The result carries the integrand itself, not an antiderivative, together with the verdict
    // message.
    return IntegrationResult{false, integrand, "∫x^n·tanh/coth(x) dx is non-elementary (dilogarithmic)", true};
}

// Rule: the six hyperbolic functions of x.
std::optional<IntegrationResult> rule_elementary_hyperbolic_table(Context& ctx, const Expr& integrand,
                                                                  const std::string& var) {
    // Only a call whose argument is the variable itself matches, so sinh(2·x) declines here.
    if (!is_function_of_var(integrand, var)) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const std::string& f = integrand.name();
    if (f == fn::sinh) return antiderivative_result(call(ctx, fn::cosh, x), "∫sinh(x) dx = cosh(x)");
    if (f == fn::cosh) return antiderivative_result(call(ctx, fn::sinh, x), "∫cosh(x) dx = sinh(x)");
    if (f == fn::tanh) return antiderivative_result(call(ctx, fn::log, call(ctx, fn::cosh, x)), "∫tanh(x) dx = log(cosh(x))");
    if (f == fn::coth)
        return antiderivative_result(call(ctx, fn::log, call(ctx, fn::abs, call(ctx, fn::sinh, x))),
                                     "∫coth(x) dx = log|sinh(x)|");
    // d/dx atan(sinh x) = cosh x/(1 + sinh² x) = 1/cosh x, which is sech x.
    if (f == fn::sech) return antiderivative_result(call(ctx, fn::atan, call(ctx, fn::sinh, x)), "∫sech(x) dx = atan(sinh(x))");
    // The derivative of coth + csch is −csch·(csch + coth), so the log-derivative is −csch, and
    // the leading −1 makes the result differentiate back to csch.
    if (f == fn::csch)
        return antiderivative_result(
            make_mul(ctx, {make_small_integer(ctx, -1),
                           call(ctx, fn::log, call(ctx, fn::abs, make_add(ctx, {call(ctx, fn::coth, x), call(ctx, fn::csch, x)})))}),
            "∫csch(x) dx = -log|coth(x)+csch(x)|");
    // Any other function name, for example sin, is left to other rules.
    return std::nullopt;
}

// Rule: 1/(1 + cosh), powers of tanh and coth, sech^m·tanh^n and csch^m·coth^n.
std::optional<IntegrationResult> rule_hyperbolic_powers(Context& ctx, const Expr& integrand, const std::string& var) {
    const Expr x = make_symbol(ctx, var);
    // Form 1: 1/(1 + cosh(a·x)) = tanh(a·x/2)/a.
    if (integrand.is_pow() && integrand.operand_count() == 2 && is_number_equal(integrand.operand(1), Rational(-1)) &&
        integrand.operand(0).is_add() && integrand.operand(0).operand_count() == 2) {
        const Expr* cosh_term = nullptr;
        bool one = false;
        bool other = false;
        // The sum must be exactly the constant 1 plus one cosh call; any other term sets other and
        // the form is skipped.
        for (const Expr& t : integrand.operand(0).operands()) {
            if (is_number_equal(t, Rational(1))) one = true;
            else if (t.is_function() && t.operand_count() == 1 && t.name() == fn::cosh) cosh_term = &t;
            else other = true;
        }
        if (one && cosh_term && !other) {
            // 1 + cosh(a·x) = 2·cosh²(a·x/2). For example, 1/(1 + cosh(2·x)) gives
            // (1/2)·tanh(1·x). A failed match here falls through; the power branch below then
            // declines, since the base is a sum.
            if (std::optional<Rational> a = match_linear_multiple_of_var(cosh_term->operand(0), var); a && !a->is_zero())
                return antiderivative_result(
                    make_mul(ctx, {num(ctx, a->reciprocal()),
                                   call(ctx, fn::tanh, make_mul(ctx, {num(ctx, *a / Rational(2)), x}))}),
                    "∫dx/(1+cosh(ax)) = tanh(ax/2)/a");
        }
    }
    // Form 2: tanh(a·x)^n, coth(a·x)^n.
    const auto tanh_coth = [&](const Expr& e) -> std::optional<std::pair<std::string, Rational>> {
        if (!e.is_function() || e.operand_count() != 1 || (e.name() != fn::tanh && e.name() != fn::coth))
            return std::nullopt;
        std::optional<Rational> a = match_linear_multiple_of_var(e.operand(0), var);
        if (!a || a->is_zero()) return std::nullopt;
        return std::make_pair(e.name(), *a);
    };
    // Every path in this branch returns, so form 3 below only ever sees products.
    if (integrand.is_pow() || integrand.is_function()) {
        std::optional<std::pair<std::string, Rational>> m;
        std::int64_t n = 1;
        if (integrand.is_function()) {
            m = tanh_coth(integrand);
        } else if (integrand.operand_count() == 2) {
            // A non-integer or oversized exponent leaves m empty, and the rule declines.
            std::optional<std::int64_t> e = small_integer_value(integrand.operand(1));
            if (e) {
                n = *e;
                m = tanh_coth(integrand.operand(0));
            }
        }
        // Only powers 1 through 12 are expanded, so the recursion below is at most six calls deep.
        if (!m || n <= 0 || n > 12) return std::nullopt;
        const Rational& a = m->second;
        const Expr u = multiple_of(ctx, a, x);
        const bool is_tanh = m->first == fn::tanh;
        const Expr F = call(ctx, m->first, u);
        // I1 is ∫F: log(cosh(u))/a for tanh and log|sinh(u)|/a for coth.
        const Expr I1 = make_mul(ctx, {num(ctx, a.reciprocal()),
                                       is_tanh ? call(ctx, fn::log, call(ctx, fn::cosh, u))
                                               : call(ctx, fn::log, call(ctx, fn::abs, call(ctx, fn::sinh, u)))});
        // tanh² = 1 − sech² and coth² = 1 + csch² both integrate to x − F/a, so one expression
        // serves both functions.
        const Expr I2 = make_add(ctx, {x, make_mul(ctx, {num(ctx, -a.reciprocal()), F})});
        // Uses I_k = −F^(k−1)/((k−1)·a) + I_(k−2), from F^k = F^(k−2)·F² with F² split as above.
        // The std::function lets the lambda call itself, and the recursion stops at I1 or I2. For
        // example, tanh(x)³ gives −tanh²/2 + log(cosh x).
        std::function<Expr(long)> I = [&](long k) -> Expr {
            if (k == 0) return x;
            if (k == 1) return I1;
            if (k == 2) return I2;
            return make_add(ctx, {make_mul(ctx, {num(ctx, Rational(-1) / (Rational(k - 1) * a)), power(ctx, F, k - 1)}),
                                  I(k - 2)});
        };
        return antiderivative_result(I(static_cast<long>(n)), "∫" + m->first + "^n(ax) via reduction");
    }
    if (!integrand.is_mul()) return std::nullopt;
    // Form 3: c·sech^m·tanh^n, c·csch^m·coth^n of one a·x.
    Rational c(1);
    std::optional<Rational> a;
    std::int64_t m = 1;
    Rational n(1);
    bool sech = false, csch = false, tanh = false, coth = false;
    for (const Expr& f : integrand.operands()) {
        if (f.is_number()) {
            c *= expr_numeric_value(f);
            continue;
        }
        const Expr* fn;
        Rational e(1);
        // A bare call counts as exponent 1; a power needs a numeric exponent on a one-argument
        // call.
        if (f.is_function() && f.operand_count() == 1) {
            fn = &f;
        } else if (f.is_pow() && f.operand_count() == 2 && f.operand(1).is_number() && f.operand(0).is_function() &&
                   f.operand(0).operand_count() == 1) {
            fn = &f.operand(0);
            e = expr_numeric_value(f.operand(1));
        } else {
            return std::nullopt;
        }
        std::optional<Rational> b = match_linear_multiple_of_var(fn->operand(0), var);
        if (!b || b->is_zero()) return std::nullopt;
        // Every factor must use the same multiple of x, so sech(2·x)·tanh(3·x) declines.
        if (a && *a != *b) return std::nullopt;
        a = b;
        const std::string& name = fn->name();
        if (name == fn::sech || name == fn::csch) {
            // The sech or csch exponent must be an integer within ±kMaxHyperbolicOddPower. n is
            // accepted as any number here and is checked below.
            std::optional<std::int64_t> me = e.is_integer() && e.numerator().fits_slong_p()
                                                 ? std::optional<std::int64_t>(e.numerator().get_si())
                                                 : std::nullopt;
            if (!me || *me > kMaxHyperbolicOddPower || *me < -kMaxHyperbolicOddPower) return std::nullopt;
            m = *me;
            (name == fn::sech ? sech : csch) = true;
        } else if (name == fn::tanh || name == fn::coth) {
            n = e;
            (name == fn::tanh ? tanh : coth) = true;
        } else {
            return std::nullopt;
        }
    }
    const bool sech_family = sech && tanh && !csch && !coth;
    const bool csch_family = csch && coth && !sech && !tanh;
    // Each factor must come from one family: sech with tanh, or csch with coth. For example,
    // sech·coth declines.
    if (!sech_family && !csch_family) return std::nullopt;
    const Expr u = multiple_of(ctx, *a, x);
    const Expr U = call(ctx, sech_family ? fn::sech : fn::csch, u);
    const Rational ra(*a);
    if (n.is_one()) {
        if (m == 0) return std::nullopt;  // tanh alone is form 2's
        // d/dx sech(a·x) = −a·sech·tanh, and the csch/coth pair has the same form, so ∫c·U^m·t =
        // −c·U^m/(a·m). For example, 3·sech(2·x)²·tanh(2·x) gives −(3/4)·sech(2·x)².
        return antiderivative_result(
            make_mul(ctx, {num(ctx, -c / (ra * Rational(static_cast<long>(m)))), power(ctx, U, static_cast<long>(m))}),
            "∫u^m·t via u-sub");
    }
    if (n == Rational(2)) {
        // sech·tanh² = sech − sech³ is handled only for m = 1; every other case with n = 2
        // declines.
        if (!sech_family || m != 1) return std::nullopt;
        Expr value = make_mul(
            ctx, {num(ctx, c / (Rational(2) * ra)),
                  make_add(ctx, {call(ctx, fn::atan, call(ctx, fn::sinh, u)),
                                 make_mul(ctx, {make_small_integer(ctx, -1), make_mul(ctx, {U, call(ctx, fn::tanh, u)})})})});
        return antiderivative_result(std::move(value), "∫sech·tanh² = ½(atan(sinh)−sech·tanh)/a");
    }
    // From here n must be a positive odd integer up to kMaxHyperbolicOddPower, so even n ≥ 4 and
    // fractional n decline.
    if (!n.is_integer() || !n.is_positive() || n > Rational(kMaxHyperbolicOddPower) ||
        n.numerator().get_si() % 2 == 0)
        return std::nullopt;
    // t^n = t·(t²)^K, where tanh² = 1 − sech² gives the alternating sign and coth² = 1 + csch²
    // gives all plus. Each term then integrates like the n = 1 case.
    const long K = (n.numerator().get_si() - 1) / 2;
    std::vector<Expr> terms;
    for (long k = 0; k <= K; ++k) {
        // Since m may be negative, e can be zero or negative. For example, sech(x)·tanh(x)³ (m =
        // 1, K = 1) gives −(sech − sech³/3).
        const long e = static_cast<long>(m) + 2 * k;
        Rational s = Rational(binomial_coefficient(K, k));
        if (sech_family && k % 2) s = -s;
        // The power U^0 integrates to log U (log|U| for csch, which changes
        // sign), not to U^0/0.
        if (e == 0)
            terms.push_back(make_mul(ctx, {num(ctx, s),
                                           call(ctx, fn::log, sech_family ? U : call(ctx, fn::abs, U))}));
        else
            terms.push_back(make_mul(ctx, {num(ctx, s / Rational(e)), power(ctx, U, e)}));
    }
    return antiderivative_result(make_mul(ctx, {num(ctx, -c / ra), make_add(ctx, std::move(terms))}),
                                 "∫u^m·t^n via u-sub (odd n)");
}

// Rule: reciprocals of one plus a hyperbolic term.
std::optional<IntegrationResult> rule_reciprocal_one_plus_hyperbolic(Context& ctx, const Expr& integrand,
                                                                     const std::string& var) {
    if (!integrand.is_pow() || integrand.operand_count() != 2 ||
        !is_number_equal(integrand.operand(1), Rational(-1)) || !integrand.operand(0).is_add() ||
        integrand.operand(0).operand_count() != 2)
        return std::nullopt;
    const Expr& s = integrand.operand(0);
    const Expr* T = nullptr;
    bool one = false;
    for (const Expr& t : s.operands()) {
        // The first exact 1 is the constant, and the other term becomes T. The sum 1 + 1 makes T a
        // number, which fails the shape test below; a sum without a 1 declines.
        if (!one && is_number_equal(t, Rational(1))) one = true;
        else T = &t;
    }
    if (!one || !T) return std::nullopt;
    const Expr* fn;
    Rational h(1);
    // A bare call has h = 1; a power of a one-argument call takes its numeric exponent as h.
    if (T->is_function() && T->operand_count() == 1) {
        fn = T;
    } else if (T->is_pow() && T->operand_count() == 2 && T->operand(1).is_number() && T->operand(0).is_function() &&
               T->operand(0).operand_count() == 1) {
        fn = &T->operand(0);
        h = expr_numeric_value(T->operand(1));
    } else {
        return std::nullopt;
    }
    std::optional<Rational> a = match_linear_multiple_of_var(fn->operand(0), var);
    if (!a || a->is_zero()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr u = multiple_of(ctx, *a, x);
    const std::string& f = fn->name();
    const Rational inv_a = a->reciprocal();
    // √2 appears in the two partial-fraction results below, for cosh² and for sinh.
    const Expr r = call(ctx, fn::sqrt, make_small_integer(ctx, 2));
    const Expr minus_one = make_small_integer(ctx, -1);
    if (f == fn::tanh && h == Rational(2)) {
        // 1/(1 + tanh²) = cosh²/cosh(2u) = 1/2 + sech(2u)/2.
        return antiderivative_result(
            make_add(ctx, {make_mul(ctx, {num(ctx, Rational(1, 2)), x}),
                           make_mul(ctx, {num(ctx, inv_a / Rational(4)),
                                          call(ctx, fn::atan, call(ctx, fn::sinh, make_mul(ctx, {num(ctx, Rational(2) * *a), x})))})}),
            "∫dx/(1+tanh²(ax)) = x/2 + atan(sinh(2ax))/(4a)");
    }
    // 1/(1 + sinh²) = sech², and its integral is tanh(a·x)/a.
    if (f == fn::sinh && h == Rational(2))
        return antiderivative_result(make_mul(ctx, {num(ctx, inv_a), call(ctx, fn::tanh, u)}), "∫dx/(1+sinh²) = tanh(ax)/a");
    // With t = tanh(u), cosh² = 1/(1 − t²) and dx = dt/(a·(1 − t²)), so the integrand becomes
    // dt/(a·(2 − t²)), which integrates to log|(√2 + t)/(√2 − t)|/(2√2·a).
    if (f == fn::cosh && h == Rational(2)) {
        const Expr t = call(ctx, fn::tanh, u);
        Expr q = make_mul(ctx, {make_add(ctx, {r, t}), make_pow(ctx, make_add(ctx, {r, make_mul(ctx, {minus_one, t})}), minus_one)});
        return antiderivative_result(make_mul(ctx, {num(ctx, inv_a / Rational(2)), make_pow(ctx, r, minus_one),
                                                    call(ctx, fn::log, call(ctx, fn::abs, std::move(q)))}),
                                     "∫dx/(1+cosh²) via t=tanh");
    }
    // 1/(1 + tanh u) = cosh(u)·e^(−u) = (1 + e^(−2u))/2.
    if (f == fn::tanh && h.is_one())
        return antiderivative_result(
            make_add(ctx, {make_mul(ctx, {num(ctx, Rational(1, 2)), x}),
                           make_mul(ctx, {num(ctx, -inv_a / Rational(4)),
                                          call(ctx, fn::exp, make_mul(ctx, {num(ctx, Rational(-2) * *a), x}))})}),
            "∫dx/(1+tanh(ax)) = x/2 − e^{−2ax}/(4a)");
    // With e = e^u, the integrand becomes 2·de/(a·((e + 1)² − 2)), whose partial fractions give
    // log|(e + 1 − √2)/(e + 1 + √2)|/(√2·a).
    if (f == fn::sinh && h.is_one()) {
        const Expr e = call(ctx, fn::exp, u);
        const Expr one_node = make_small_integer(ctx, 1);
        Expr q = make_mul(ctx, {make_add(ctx, {e, one_node, make_mul(ctx, {minus_one, r})}),
                                make_pow(ctx, make_add(ctx, {e, one_node, r}), minus_one)});
        return antiderivative_result(make_mul(ctx, {num(ctx, inv_a), make_pow(ctx, r, minus_one),
                                                    call(ctx, fn::log, call(ctx, fn::abs, std::move(q)))}),
                                     "∫dx/(1+sinh(ax)) via u=e^(ax)");
    }
    // Other pairs, for example cosh to the first power or tanh³, decline here.
    return std::nullopt;
}

// Rule: sinh(a·x), cosh(a·x).
std::optional<IntegrationResult> rule_hyperbolic_linear_argument(Context& ctx, const Expr& integrand,
                                                                 const std::string& var) {
    if (!integrand.is_function() || integrand.operand_count() != 1) return std::nullopt;
    const Expr& w = integrand.operand(0);
    // Only a two-operand product argument is accepted, so bare sinh(x) declines here.
    if (!w.is_mul() || w.operand_count() != 2) return std::nullopt;
    std::optional<Rational> a = match_linear_multiple_of_var(w, var);
    if (!a || a->is_zero()) return std::nullopt;
    // The original argument w is reused rather than rebuilt. For example, cosh(3·x) gives
    // sinh(3·x)/3.
    if (integrand.name() == fn::sinh)
        return antiderivative_result(make_mul(ctx, {num(ctx, a->reciprocal()), call(ctx, fn::cosh, w)}),
                                     "∫sinh(ax) dx = cosh(ax)/a");
    if (integrand.name() == fn::cosh)
        return antiderivative_result(make_mul(ctx, {num(ctx, a->reciprocal()), call(ctx, fn::sinh, w)}),
                                     "∫cosh(ax) dx = sinh(ax)/a");
    return std::nullopt;
}

std::optional<std::pair<std::string, Rational>> match_sinh_cosh_of_multiple(const std::string& var, const Expr& e) {
    if (!e.is_function() || e.operand_count() != 1 || (e.name() != fn::sinh && e.name() != fn::cosh)) return std::nullopt;
    std::optional<Rational> k = match_linear_multiple_of_var(e.operand(0), var);
    // k = 0 is not rejected here, unlike the other matchers in this file; rule_hyperbolic_products
    // handles it.
    if (!k) return std::nullopt;
    return std::make_pair(e.name(), *k);
}

// Rule: products of two of sinh, cosh of multiples of x, by product to sum.
std::optional<IntegrationResult> rule_hyperbolic_products(Context& ctx, const Expr& integrand, const std::string& var) {
    // Exactly two factors are required, so a numeric coefficient such as 2·sinh(x)·cosh(x)
    // declines.
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    auto p = match_sinh_cosh_of_multiple(var, integrand.operand(0));
    auto q = match_sinh_cosh_of_multiple(var, integrand.operand(1));
    if (!p || !q) return std::nullopt;
    enum { mixed, both_cosh, both_sinh } kind;
    Rational a, b;
    if (p->first != q->first) {
        kind = mixed;
        // For the mixed case, a is always the sinh multiple, which keeps the sign of a − b
        // consistent with sinh(a·x)·cosh(b·x) = ½(sinh((a+b)x) + sinh((a−b)x)).
        a = p->first == fn::sinh ? p->second : q->second;
        b = p->first == fn::sinh ? q->second : p->second;
    } else {
        kind = p->first == fn::cosh ? both_cosh : both_sinh;
        a = p->second;
        b = q->second;
    }
    const Expr x = make_symbol(ctx, var);
    const Rational s = a + b;
    const Rational d = a - b;
    // One term of the product-to-sum form: c·f(k·x) integrated. A term whose
    // argument is 0 is sinh(0) = 0 (dropped) or cosh(0) = 1 (c·x).
    std::vector<Expr> terms;
    // Integrates c·sinh(k·x) to (c/k)·cosh(k·x) and c·cosh(k·x) to (c/k)·sinh(k·x).
    const auto add_term = [&](const Rational& c, bool is_sinh, const Rational& k) {
        if (k.is_zero()) {
            if (!is_sinh) terms.push_back(make_mul(ctx, {num(ctx, c), x}));
            return;
        }
        terms.push_back(make_mul(ctx, {num(ctx, c / k), call(ctx, is_sinh ? fn::cosh : fn::sinh, multiple_of(ctx, k, x))}));
    };
    const Rational half(1, 2);
    const char* method;
    if (kind == mixed) {
        // For example, sinh(x)·cosh(x) gives s = 2 and d = 0, so only (1/4)·cosh(2·x) remains.
        add_term(half, true, s), add_term(half, true, d);
        method = "∫sinh(ax)·cosh(bx) via product-to-sum";
    } else if (kind == both_cosh) {
        add_term(half, false, s), add_term(half, false, d);
        method = "∫cosh(ax)·cosh(bx) via product-to-sum";
    } else {
        // sinh·sinh = ½(cosh((a+b)x) − cosh((a−b)x)). For example, sinh(2·x)·sinh(x) gives
        // (1/6)·sinh(3·x) − (1/2)·sinh(x).
        add_term(half, false, s), add_term(-half, false, d);
        method = "∫sinh(ax)·sinh(bx) via product-to-sum";
    }
    if (terms.empty()) return std::nullopt;  // sinh(a·x)·cosh(−a·x) with a = 0 is not a product of the variable
    Expr value = terms.size() == 1 ? std::move(terms.front()) : make_add(ctx, std::move(terms));
    return antiderivative_result(std::move(value), method);
}

}  // namespace tovalix

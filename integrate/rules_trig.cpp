// Integration rules for sine, cosine and their relatives (slots 0, 1, 2, 13, 17, 18, 19, 35 and 57).
#include "integrate/rules_trig.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <functional>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"
#include "integrate/rule_table.h"
#include "numbertheory/binomial.h"

namespace tovalix {

namespace {

using rule_shapes::num;
using rule_shapes::call;
using rule_shapes::power;

// The largest exponent of any family of the power reduction.
constexpr std::int64_t kMaxReducedTrigPower = 20;

// Sine and cosine exponents of a product of trigonometric powers, tallied in
// 128 bits from 64-bit exponents so that no sum of factors wraps.
struct SinCosTally {
    // Each field is the net exponent of sin or cos once the product is rewritten in those two
    // functions; a negative value means the function sits in the denominator.
    __int128 e_sin = 0;
    __int128 e_cos = 0;
};

// Adds name(x)^e to the tally by the table of the six functions; false for
// any other name.
bool tally_trig_power(SinCosTally& t, const std::string& name, std::int64_t e, bool all_six) {
    // The other four functions are read as quotients: tan = sin/cos, cot = cos/sin, sec = 1/cos,
    // csc = 1/sin. With all_six false, only sin and cos are taken. Example: tan(x)^2 adds 2 to
    // e_sin and −2 to e_cos.
    if (name == fn::sin) t.e_sin += e;
    else if (name == fn::cos) t.e_cos += e;
    else if (all_six && name == fn::tan) t.e_sin += e, t.e_cos -= e;
    else if (all_six && name == fn::cot) t.e_sin -= e, t.e_cos += e;
    else if (all_six && name == fn::sec) t.e_cos -= e;
    else if (all_six && name == fn::csc) t.e_sin -= e;
    else return false;
    return true;
}

// The sum Σ_{i = from..k} σ(−1)^i C(k, i)/(2i + shift) · u^(2i + shift),
// the expansion of ∫(1 − u²)^k u^(shift − 1) du for shift = 0 (i from 1,
// with the log term added by the caller) and shift = −1.
std::vector<Expr> substitution_terms(Context& ctx, const Expr& u, long k, long shift, long from, long sigma) {
    // σ is +1 for u = sin and −1 for u = cos, matching du = ±(the other function)·dx.
    std::vector<Expr> terms;
    for (long i = from; i <= k; ++i) {
        // The coefficient is σ·C(k, i)/(2i + shift). With shift 0 the term i = 0 would divide by
        // zero, which is why that case starts at i = 1 and leaves the log term to the caller.
        Rational c = Rational(binomial_coefficient(k, i)) / Rational(2 * i + shift) * Rational(sigma);
        // Odd i flips the sign, giving the (−1)^i of the binomial expansion of (1 − u²)^k.
        if (i % 2) c = -c;
        terms.push_back(make_mul(ctx, {num(ctx, c), power(ctx, u, 2 * i + shift)}));
    }
    return terms;
}

Expr sum_or_single(Context& ctx, std::vector<Expr> terms) {
    // A single term is returned bare instead of as a one-operand sum.
    return terms.size() == 1 ? std::move(terms.front()) : make_add(ctx, std::move(terms));
}

Expr times_constants(Context& ctx, std::vector<Expr> constants, Expr value) {
    // With no constant factors the value stands alone. Otherwise it is appended after the
    // constants, which keep their order.
    if (constants.empty()) return value;
    constants.push_back(std::move(value));
    return make_mul(ctx, std::move(constants));
}

// Factors of slots 1 and 2: trigonometric powers (tallied) and factors free
// of x (kept in order). False when another factor depends on x.
bool read_trig_product(const Expr& integrand, const std::string& var, bool all_six, bool bare_allowed,
                       SinCosTally& t, std::vector<Expr>& constants) {
    for (const Expr& f : integrand.operands()) {
        // A power whose base passes is_function_of_var needs an exponent that small_integer_value
        // accepts. A non-integer or oversized exponent fails the whole read.
        if (f.is_pow() && f.operand_count() == 2 && is_function_of_var(f.operand(0), var)) {
            std::optional<std::int64_t> e = small_integer_value(f.operand(1));
            if (!e) return false;
            if (!tally_trig_power(t, f.operand(0).name(), *e, all_six)) return false;
        } else if (bare_allowed && is_function_of_var(f, var)) {
            if (!tally_trig_power(t, f.name(), 1, all_six)) return false;
        } else if (f.is_number() || is_free_of_variable(f, var)) {
            constants.push_back(f);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// Rule: c·cos^(2k+1)/sin, c·sin^(2k+1)/cos by u = sin or u = cos.
std::optional<IntegrationResult> rule_oddpow_over_sincos(Context& ctx, const Expr& integrand, const std::string& var) {
    // c gathers numeric factors raised to their multiplicities, and t gathers the trigonometric
    // exponents.
    SinCosTally t;
    Rational c(1);
    bool failed = false;
    // Multiplicities are products of nested exponents; one that leaves 64
    // bits, or a numeric power beyond the size of any answer, fails the walk
    // rather than wrapping into a small exponent.
    std::function<void(const Expr&, std::int64_t)> walk = [&](const Expr& e, std::int64_t m) {
        // A multiplicity of zero, from an exponent 0 higher up, means the subtree contributes the
        // factor 1, so it is ignored.
        if (failed || m == 0) return;
        if (e.is_number()) {
            const Rational v = expr_numeric_value(e);
            if (v.is_one()) return;
            // A zero factor sets c to zero, and the rule later declines on c = 0.
            if (v.is_zero()) {
                c = Rational(0);
                return;
            }
            // The magnitude is taken in unsigned arithmetic so that negating the smallest 64-bit
            // value does not overflow.
            const std::uint64_t magnitude = m < 0 ? -static_cast<std::uint64_t>(m) : static_cast<std::uint64_t>(m);
            if (magnitude > static_cast<std::uint64_t>(kMaxTrigSubstitutionPower)) {
                failed = true;
                return;
            }
            // A negative multiplicity uses the reciprocal of v^|m|; for example, 2 at multiplicity
            // −3 multiplies c by 1/8.
            const Rational p = rational_pow(v, magnitude);
            c *= m < 0 ? p.reciprocal() : p;
        } else if (e.is_function() && e.operand_count() == 1) {
            const Expr& arg = e.operand(0);
            const std::string& f = e.name();
            // The argument must be exactly the variable symbol. tan and cot are not read here.
            if (!(arg.is_symbol() && arg.name() == var)) failed = true;
            else if (f == fn::cos) t.e_cos += m;
            else if (f == fn::sin) t.e_sin += m;
            else if (f == fn::sec) t.e_cos -= m;
            else if (f == fn::csc) t.e_sin -= m;
            else failed = true;
        } else if (e.is_pow() && e.operand_count() == 2 && e.operand(1).is_number()) {
            std::optional<std::int64_t> k = small_integer_value(e.operand(1));
            std::int64_t mk = 0;
            // Multiplicities multiply down nested powers, so (cos(x)^3)^2 reaches cos with m = 6.
            // A product that overflows 64 bits fails the walk.
            if (!k || __builtin_mul_overflow(m, *k, &mk)) {
                failed = true;
                return;
            }
            walk(e.operand(0), mk);
        } else if (e.is_mul()) {
            // A product passes the same multiplicity to every factor.
            for (const Expr& f : e.operands()) walk(f, m);
        } else {
            failed = true;
        }
    };
    walk(integrand, 1);
    if (failed) return std::nullopt;
    const char* N;
    const char* D;
    __int128 n;
    // The rule needs exactly the power −1 of the denominator function and a positive odd power of
    // the other. For example, cos³·sin^(−1) chooses N = cos, D = sin and n = 3.
    if (t.e_sin == -1 && t.e_cos >= 1 && t.e_cos % 2 == 1) {
        N = fn::cos, D = fn::sin, n = t.e_cos;
    } else if (t.e_cos == -1 && t.e_sin >= 1 && t.e_sin % 2 == 1) {
        N = fn::sin, D = fn::cos, n = t.e_sin;
    } else {
        return std::nullopt;
    }
    // A zero numeric factor, or a power above kMaxTrigSubstitutionPower, declines here, after the
    // 128-bit tally.
    if (c.is_zero() || n > kMaxTrigSubstitutionPower) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr u = call(ctx, D, x);
    // sigma is +1 when u = sin (D starts with 's') and −1 when u = cos, because d(cos) = −sin·dx.
    const long sigma = D[0] == 's' ? 1 : -1;
    // n = 2k + 1, so k = (n − 1)/2.
    const long k = static_cast<long>((n - 1) / 2);
    // The i = 0 term of the expansion is σ·log(u). It is added here because substitution_terms
    // starts at i = 1 when shift is 0.
    std::vector<Expr> terms{make_mul(ctx, {make_small_integer(ctx, sigma), call(ctx, fn::log, u)})};
    for (Expr& term : substitution_terms(ctx, u, k, 0, 1, sigma)) terms.push_back(std::move(term));
    // Example: cos(x)^3/sin(x) gives k = 1 and log(sin) − sin²/2, whose derivative is cos·(1 −
    // sin²)/sin = cos³/sin.
    Expr value = make_mul(ctx, {num(ctx, c), sum_or_single(ctx, std::move(terms))});
    return antiderivative_result(std::move(value), std::string("∫") + N + "^(2k+1)/" + D + " dx (u=" + D + ")");
}

// Rule: sin²/cos³ written in any of the six functions.
std::optional<IntegrationResult> rule_trig_power_quotient(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    SinCosTally t;
    std::vector<Expr> constants;
    // Bare and powered functions of all six kinds are tallied, so tan(x)^2·sec(x) and
    // sin(x)^2·cos(x)^(−3) both reach (2, −3).
    if (!read_trig_product(integrand, var, true, true, t, constants)) return std::nullopt;
    if (t.e_sin != 2 || t.e_cos != -3) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr s = call(ctx, fn::sin, x);
    const Expr c = call(ctx, fn::cos, x);
    // ½·sin·cos^(−2) is ½·sec·tan.
    Expr first = make_mul(ctx, {num(ctx, Rational(1, 2)), s, power(ctx, c, -2)});
    // log(1 + sin) − log(cos) is log(sec + tan), written without absolute values.
    Expr logs = make_add(ctx, {call(ctx, fn::log, make_add(ctx, {make_small_integer(ctx, 1), s})),
                               make_mul(ctx, {make_small_integer(ctx, -1), call(ctx, fn::log, c)})});
    Expr sum = make_add(ctx, {std::move(first), make_mul(ctx, {num(ctx, Rational(-1, 2)), std::move(logs)})});
    return antiderivative_result(times_constants(ctx, std::move(constants), std::move(sum)),
                                 "∫sin²/cos³ dx = ½sec·tan − ½ln(sec+tan)");
}

// Rule: cos^(2k+1)/sin², sin^(2k+1)/cos² by u = sin or u = cos.
std::optional<IntegrationResult> rule_oddpow_over_square_u_sub(Context& ctx, const Expr& integrand,
                                                               const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    SinCosTally t;
    std::vector<Expr> constants;
    // Only powers of sin and cos are read here, and bare functions are not accepted.
    if (!read_trig_product(integrand, var, false, false, t, constants)) return std::nullopt;
    const char* N;
    const char* D;
    __int128 n;
    // A positive cos exponent selects u = sin and requires that exponent to be odd together with
    // sin^(−2). Otherwise the roles of sin and cos swap.
    if (t.e_cos >= 1) {
        if (t.e_cos % 2 != 1 || t.e_sin != -2) return std::nullopt;
        N = fn::cos, D = fn::sin, n = t.e_cos;
    } else {
        if (t.e_sin < 1 || t.e_sin % 2 != 1 || t.e_cos != -2) return std::nullopt;
        N = fn::sin, D = fn::cos, n = t.e_sin;
    }
    if (n > kMaxTrigSubstitutionPower) return std::nullopt;
    const Expr u = call(ctx, D, make_symbol(ctx, var));
    const long sigma = D[0] == 's' ? 1 : -1;
    // With shift −1 and i starting at 0, the terms are σ·(−1)^i·C(k, i)·u^(2i−1)/(2i−1). For
    // cos³/sin² (k = 1) that is −1/sin − sin.
    Expr sum = sum_or_single(ctx, substitution_terms(ctx, u, static_cast<long>((n - 1) / 2), -1, 0, sigma));
    return antiderivative_result(times_constants(ctx, std::move(constants), std::move(sum)),
                                 std::string("∫") + N + "^(2k+1)/" + D + "² dx (u 代换 u^{-2} 族)");
}

// Rule: sin(a·x), cos(a·x).
std::optional<IntegrationResult> rule_trig_linear_argument(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_function() || integrand.operand_count() != 1) return std::nullopt;
    const Expr& w = integrand.operand(0);
    // Only an argument built as a two-factor product is read, so sin(x) itself is not taken here.
    if (!w.is_mul() || w.operand_count() != 2) return std::nullopt;
    std::optional<Rational> a = match_linear_multiple_of_var(w, var);
    // Example: sin(3·x) gives −(1/3)·cos(3·x).
    if (!a || a->is_zero()) return std::nullopt;
    if (integrand.name() == fn::sin)
        return antiderivative_result(make_mul(ctx, {num(ctx, -a->reciprocal()), call(ctx, fn::cos, w)}),
                                     "∫sin(ax) dx = -cos(ax)/a");
    if (integrand.name() == fn::cos)
        return antiderivative_result(make_mul(ctx, {num(ctx, a->reciprocal()), call(ctx, fn::sin, w)}),
                                     "∫cos(ax) dx = sin(ax)/a");
    return std::nullopt;
}

// Rule: x·sec·tan, x·csc·cot.
std::optional<IntegrationResult> rule_var_times_sec_tan(Context& ctx, const Expr& integrand, const std::string& var) {
    // The product must have exactly three factors. With x among them, the other two must be the
    // pair sec, tan or the pair csc, cot.
    if (!integrand.is_mul() || integrand.operand_count() != 3) return std::nullopt;
    bool has_var = false, sec = false, tan = false, csc = false, cot = false;
    for (const Expr& f : integrand.operands()) {
        if (is_the_variable(f, var)) has_var = true;
        else if (is_function_of_var(f, var)) {
            if (f.name() == fn::sec) sec = true;
            else if (f.name() == fn::tan) tan = true;
            else if (f.name() == fn::csc) csc = true;
            else if (f.name() == fn::cot) cot = true;
            else return std::nullopt;
        } else if (!f.is_number()) {
            return std::nullopt;
        }
    }
    // Without an x factor there is no result.
    if (!has_var) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr minus_one = make_small_integer(ctx, -1);
    // Builds log|p(x) + q(x)| with x the variable symbol.
    const auto log_abs = [&](const char* p, const char* q) {
        return call(ctx, fn::log, call(ctx, fn::abs, make_add(ctx, {call(ctx, p, x), call(ctx, q, x)})));
    };
    if (sec && tan) {
        if (csc || cot) return std::nullopt;
        return antiderivative_result(make_add(ctx, {make_mul(ctx, {x, call(ctx, fn::sec, x)}),
                                                    make_mul(ctx, {minus_one, log_abs(fn::sec, fn::tan)})}),
                                     "∫x·sec(x)tan(x) dx = x·sec(x) − log|sec+tan|");
    }
    // Any mix of the two pairs declines.
    if (!csc || !cot || sec || tan) return std::nullopt;
    return antiderivative_result(make_add(ctx, {make_mul(ctx, {minus_one, x, call(ctx, fn::csc, x)}),
                                                make_mul(ctx, {minus_one, log_abs(fn::csc, fn::cot)})}),
                                 "∫x·csc(x)cot(x) dx = −x·csc(x) − log|csc+cot|");
}

// Rule: one reduction step for powers of sin, cos, tan, sec, csc.
std::optional<IntegrationResult> rule_trig_power_reduction(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_pow() || integrand.operand_count() != 2) return std::nullopt;
    // The exponent must be accepted by small_integer_value, and u is the argument of the
    // one-argument base.
    std::optional<std::int64_t> exponent = small_integer_value(integrand.operand(1));
    const Expr& written_base = integrand.operand(0);
    if (!exponent || !written_base.is_function() || written_base.operand_count() != 1) return std::nullopt;
    const Expr& u = written_base.operand(0);
    // A negative power is the positive power of the reciprocal function:
    // sin(u)^-4 is csc(u)^4, tan(u)^-3 is cot(u)^3.
    std::int64_t n = *exponent;
    std::string f = written_base.name();
    Expr base = written_base;
    // The lower bound keeps −n well inside 64 bits. Exponents below −20 stay negative and fail the
    // range test below.
    if (n < 0 && n >= -kMaxReducedTrigPower) {
        static const std::pair<const char*, const char*> reciprocals[] = {
            {fn::sin, fn::csc}, {fn::cos, fn::sec}, {fn::tan, fn::cot}, {fn::cot, fn::tan}, {fn::sec, fn::cos}, {fn::csc, fn::sin}};
        const auto it = std::find_if(std::begin(reciprocals), std::end(reciprocals),
                                     [&](const auto& r) { return f == r.first; });
        if (it == std::end(reciprocals)) return std::nullopt;
        f = it->second;
        n = -n;
        // The base is rebuilt as the reciprocal function of the same argument.
        base = call(ctx, f.c_str(), u);
    }
    const bool sin_cos = f == fn::sin || f == fn::cos;
    const bool tan_cot = f == fn::tan || f == fn::cot;
    const bool sec_csc = f == fn::sec || f == fn::csc;
    // Accepted ranges are 2 to 20 for sin and cos, 2 to 12 for tan and cot, and 3 to 15 for sec
    // and csc; other functions decline.
    if (sin_cos ? (n < 2 || n > 20) : tan_cot ? (n < 2 || n > 12) : sec_csc ? (n < 3 || n > 15) : true)
        return std::nullopt;
    // The formulas are in the argument u; for u = a·x + b the first term
    // carries 1/a. Any other argument is not this rule's.
    std::optional<RationalLinearForm> lin = match_rational_linear_form(u, var);
    if (!lin) return std::nullopt;
    const Rational inv_a = lin->a.reciprocal();
    // The remaining integral of base^(n − 2) goes through the rule table again, so each call
    // lowers the power by 2. If the table gives no result, neither does this rule.
    IntegrationResult J = apply_integration_rule_table(ctx, power(ctx, base, static_cast<long>(n - 2)), var);
    if (!J.ok) return std::nullopt;
    const Rational rn(static_cast<long>(n));
    Expr first;
    Expr rest;
    if (f == fn::sin) {
        // ∫sin^n = −sin^(n−1)·cos/(a·n) + ((n−1)/n)·∫sin^(n−2). For sin(x)^2 this is
        // −(1/2)·sin·cos + (1/2)·J.
        first = make_mul(ctx, {num(ctx, -inv_a / rn), power(ctx, base, static_cast<long>(n - 1)), call(ctx, fn::cos, u)});
        rest = make_mul(ctx, {num(ctx, (rn - Rational(1)) / rn), J.value});
    } else if (f == fn::cos) {
        // The cosine formula differs only in the sign and in having sin in the first term.
        first = make_mul(ctx, {num(ctx, inv_a / rn), power(ctx, base, static_cast<long>(n - 1)), call(ctx, fn::sin, u)});
        rest = make_mul(ctx, {num(ctx, (rn - Rational(1)) / rn), J.value});
    } else if (tan_cot) {
        // ∫cot^n = −cot^(n−1)/(n−1) − ∫cot^(n−2), the mirror of the tangent's.
        const Rational sign(f == fn::tan ? 1 : -1);
        // ∫tan^n = tan^(n−1)/(a·(n−1)) − ∫tan^(n−2); for tan(x)^3 the first term is tan²/2.
        first = make_mul(ctx, {num(ctx, sign * inv_a / (rn - Rational(1))), power(ctx, base, static_cast<long>(n - 1))});
        rest = make_mul(ctx, {make_small_integer(ctx, -1), J.value});
    } else {
        const bool sec = f == fn::sec;
        // ∫sec^n = sec^(n−2)·tan/(a·(n−1)) + ((n−2)/(n−1))·∫sec^(n−2), and csc uses −cot. Since n
        // ≥ 3, neither n − 1 nor n − 2 is zero. Example: sec(x)^3 gives (1/2)·sec·tan + (1/2)·J.
        first = make_mul(ctx, {num(ctx, (sec ? inv_a : -inv_a) / (rn - Rational(1))),
                               power(ctx, base, static_cast<long>(n - 2)), call(ctx, sec ? fn::tan : fn::cot, u)});
        rest = make_mul(ctx, {num(ctx, (rn - Rational(2)) / (rn - Rational(1))), J.value});
    }
    return antiderivative_result(make_add(ctx, {std::move(first), std::move(rest)}), "∫" + f + "^n reduction");
}

std::optional<std::string> match_var_times_sin_cos(const std::string& var, const Expr& p, const Expr& q) {
    // p must be the variable itself and q must be sin or cos of it; the name of the function found
    // is returned.
    if (!is_the_variable(p, var)) return std::nullopt;
    if (is_named_function_of_var(q, fn::sin, var)) return std::string(fn::sin);
    if (is_named_function_of_var(q, fn::cos, var)) return std::string(fn::cos);
    return std::nullopt;
}

// Rule: x·sin(x), x·cos(x).
std::optional<IntegrationResult> rule_var_times_trig(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    std::optional<std::string> f = match_var_times_sin_cos(var, integrand.operand(0), integrand.operand(1));
    // Both operand orders are tried.
    if (!f) f = match_var_times_sin_cos(var, integrand.operand(1), integrand.operand(0));
    if (!f) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    // Check: (sin − x·cos)′ = x·sin, and (x·sin + cos)′ = x·cos.
    if (*f == fn::sin)
        return antiderivative_result(
            make_add(ctx, {make_mul(ctx, {make_small_integer(ctx, -1), x, call(ctx, fn::cos, x)}), call(ctx, fn::sin, x)}),
            "∫x·sin(x) dx = sin(x) - x·cos(x)");
    return antiderivative_result(make_add(ctx, {make_mul(ctx, {x, call(ctx, fn::sin, x)}), call(ctx, fn::cos, x)}),
                                 "∫x·cos(x) dx = x·sin(x) + cos(x)");
}

// Rule: sine, cosine and their hyperbolic kin of b·x over x, their pair
// products and the squares of sin(x), cos(x).
std::optional<IntegrationResult> rule_trig_products_over_var(Context& ctx, const Expr& integrand,
                                                             const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    Rational c(1);
    const Expr* f1 = nullptr;
    const Expr* f2 = nullptr;
    const Expr* square = nullptr;
    bool reciprocal = false;
    // Only sin, cos, sinh and cosh are candidates; their arguments are checked later.
    const auto is_kin = [](const Expr& e) {
        return e.is_function() && e.operand_count() == 1 &&
               (e.name() == fn::sin || e.name() == fn::cos || e.name() == fn::sinh || e.name() == fn::cosh);
    };
    for (const Expr& f : integrand.operands()) {
        if (is_kin(f)) {
            // At most two such functions are taken, and a third declines.
            if (!f1) f1 = &f;
            else if (!f2) f2 = &f;
            else return std::nullopt;
        } else if (f.is_pow() && f.operand_count() == 2 && is_the_variable(f.operand(0), var) &&
                   is_number_equal(f.operand(1), Rational(-1))) {
            // Exactly one x^(−1) is needed: a second one declines, and none declines below.
            if (reciprocal) return std::nullopt;
            reciprocal = true;
        } else if (f.is_pow() && f.operand_count() == 2 && is_number_equal(f.operand(1), Rational(2)) &&
                   f.operand(0).is_function() && f.operand(0).operand_count() == 1 &&
                   (f.operand(0).name() == fn::sin || f.operand(0).name() == fn::cos)) {
            // At most one squared sin or cos is allowed.
            if (square) return std::nullopt;
            square = &f;
        } else if (f.is_number()) {
            // Numeric factors multiply into c, and any other factor declines.
            c *= expr_numeric_value(f);
        } else {
            return std::nullopt;
        }
    }
    if (!reciprocal) return std::nullopt;
    if (f1 && f2) {
        if (square) return std::nullopt;
        std::optional<Rational> b1 = match_linear_multiple_of_var(f1->operand(0), var);
        std::optional<Rational> b2 = match_linear_multiple_of_var(f2->operand(0), var);
        // Both arguments must be the same non-zero rational multiple b of x.
        if (!b1 || !b2 || b1->is_zero() || *b1 != *b2) return std::nullopt;
        const Rational& b = *b1;
        // sin paired with cos gives Si, and sinh paired with cosh gives Shi. Any other pairing,
        // such as sin·sin, declines.
        const char* F;
        if (is_pair_of_named_functions(*f1, *f2, fn::sin, fn::cos) || is_pair_of_named_functions(*f1, *f2, fn::cos, fn::sin))
            F = fn::Si;
        else if (is_pair_of_named_functions(*f1, *f2, fn::sinh, fn::cosh) ||
                 is_pair_of_named_functions(*f1, *f2, fn::cosh, fn::sinh))
            F = fn::Shi;
        else
            return std::nullopt;
        // sin(bx)·cos(bx)/x = sin(2bx)/(2x), whose integral is Si(2bx)/2 for
        // every b: Si(kx) has the derivative sin(kx)/x, with no factor 1/k.
        return antiderivative_result(make_mul(ctx, {num(ctx, c / Rational(2)),
                                                    call(ctx, F, make_mul(ctx, {num(ctx, Rational(2) * b), x}))}),
                                     "∫sin(bx)·cos(bx)/x dx = Si(2bx)/(2b)");
    }
    if (f1) {
        if (square) return std::nullopt;
        // A lone function needs an argument that is a non-zero rational multiple of x. The answer
        // is c·F(b·x), with F being Si, Ci, Shi or Chi for sin, cos, sinh or cosh. Example:
        // 2·sin(3·x)/x gives 2·Si(3·x).
        std::optional<Rational> b = match_linear_multiple_of_var(f1->operand(0), var);
        if (!b || b->is_zero()) return std::nullopt;
        const std::string& name = f1->name();
        const char* F = name == fn::sin ? fn::Si : name == fn::cos ? fn::Ci : name == fn::sinh ? fn::Shi : fn::Chi;
        return antiderivative_result(make_mul(ctx, {num(ctx, c), call(ctx, F, make_mul(ctx, {num(ctx, *b), x}))}),
                                     "∫" + name + "(bx)/x dx = " + F + "(bx)");
    }
    // The square case needs the argument to be the variable itself.
    if (!square || !is_the_variable(square->operand(0).operand(0), var)) return std::nullopt;
    // sin² = (1 − cos 2x)/2 and cos² = (1 + cos 2x)/2, so s is −1 for sin and +1 for cos.
    // sin(x)²/x gives log(x)/2 − Ci(2x)/2.
    const Rational s = square->operand(0).name() == fn::sin ? Rational(-1) : Rational(1);
    Expr value = make_add(ctx, {make_mul(ctx, {num(ctx, c / Rational(2)), call(ctx, fn::log, x)}),
                                make_mul(ctx, {num(ctx, s * c / Rational(2)),
                                               call(ctx, fn::Ci, make_mul(ctx, {make_small_integer(ctx, 2), x}))})});
    return antiderivative_result(std::move(value), "∫sin²(x)/x dx = log(x)/2 ∓ Ci(2x)/2");
}

// Rule: sin(b·x)·log(x), cos(b·x)·log(x), by parts.
std::optional<IntegrationResult> rule_trig_times_log(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    const Expr* trig = &integrand.operand(0);
    // match_trig_times_log is tried with the operands in both orders, and trig points at whichever
    // operand matched as the trigonometric one.
    std::optional<Rational> b = match_trig_times_log(integrand.operand(0), integrand.operand(1), var);
    if (!b) {
        trig = &integrand.operand(1);
        b = match_trig_times_log(integrand.operand(1), integrand.operand(0), var);
    }
    // b must be non-zero because the answer divides by it.
    if (!b || b->is_zero()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr bx = make_mul(ctx, {num(ctx, *b), x});
    const Expr L = call(ctx, fn::log, x);
    const Rational inv_b = b->reciprocal();
    // By parts with v = −cos(bx)/b, the leftover ∫cos(bx)/(b·x) dx is Ci(bx)/b.
    if (trig->name() == fn::sin)
        return antiderivative_result(make_add(ctx, {make_mul(ctx, {num(ctx, -inv_b), call(ctx, fn::cos, bx), L}),
                                                    make_mul(ctx, {num(ctx, inv_b), call(ctx, fn::Ci, bx)})}),
                                     "∫sin(bx)·log(x) dx = −cos(bx)·log(x)/b + Ci(bx)/b");
    // For cosine, v = sin(bx)/b, and the leftover −∫sin(bx)/(b·x) dx is −Si(bx)/b.
    return antiderivative_result(make_add(ctx, {make_mul(ctx, {num(ctx, inv_b), call(ctx, fn::sin, bx), L}),
                                                make_mul(ctx, {num(ctx, -inv_b), call(ctx, fn::Si, bx)})}),
                                 "∫cos(bx)·log(x) dx = sin(bx)·log(x)/b − Si(bx)/b");
}

}  // namespace tovalix

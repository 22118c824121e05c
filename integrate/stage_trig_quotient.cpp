// Trigonometric quotients: c·sin(x)^n·cos(x)^m over powers of sin(x) and cos(x), in closed form.
#include "integrate/stage_trig_quotient.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/integrand_rewrites.h"
#include "integrate/integrate_basic.h"
#include "integrate/rule_matchers.h"
#include "integrate/trig_stage_helpers.h"
#include "numbertheory/binomial.h"

namespace tovalix {

namespace {

// True only when the argument is the bare variable, so sin(2·x) or sin(x+1) does not count here.
bool is_trig_of(const Expr& e, const char* name, const std::string& var) {
    return e.is_function() && e.name() == name && e.operand_count() == 1 && is_the_variable(e.operand(0), var);
}

// An integer exponent within the cap, or nothing.
std::optional<long> bounded_integer(const Expr& e) {
    // Non-integer exponents, and integers beyond kMaxTrigQuotientPower in either direction, give
    // nothing, and read_factor then declines the whole product.
    if (!e.is_integer()) return std::nullopt;
    const std::optional<std::int64_t> v = small_integer_value(e);
    if (!v || *v > kMaxTrigQuotientPower || *v < -kMaxTrigQuotientPower) return std::nullopt;
    return static_cast<long>(*v);
}

// Searches the whole tree, so a sum counts when any nested operand holds sin(x) or cos(x) of the
// bare variable.
bool contains_sin_or_cos_of(const Expr& e, const std::string& var) {
    if (is_trig_of(e, fn::sin, var) || is_trig_of(e, fn::cos, var)) return true;
    for (const Expr& op : e.operands())
        if (contains_sin_or_cos_of(op, var)) return true;
    return false;
}

// c collects numeric factors, K keeps factors free of the variable unchanged, n and m count powers
// of sin and cos on top, and a and b count those in the denominator.
struct Counts {
    Rational c{1};
    std::vector<Expr> K;
    long n = 0, m = 0, a = 0, b = 0;
    bool double_angle = false;  // a factor sin(2·x) was read as 2·sin(x)·cos(x)
};

// Returns false to decline the whole product; the plain sin(x) test runs first, so the sin(2·x)
// branch only sees true double angles. For example, cos(x)^-3 adds 3 to b.
bool read_factor(const Expr& F, const std::string& var, Counts& k) {
    if (is_trig_of(F, fn::sin, var)) return ++k.n, true;
    if (const std::optional<SinCosOfMultiple> s = match_sin_cos_of_multiple(F, var);
        s && s->is_sine && s->k == Rational(2)) {
        k.c = k.c * Rational(2);
        ++k.n, ++k.m;
        return k.double_angle = true;
    }
    if (is_trig_of(F, fn::cos, var)) return ++k.m, true;
    if (F.is_pow() && F.operand_count() == 2) {
        const bool s = is_trig_of(F.operand(0), fn::sin, var);
        if (s || is_trig_of(F.operand(0), fn::cos, var)) {
            const std::optional<long> e = bounded_integer(F.operand(1));
            if (!e) return false;
            if (*e < 0)
                (s ? k.a : k.b) += -*e;
            else
                (s ? k.n : k.m) += *e;
            return true;
        }
    }
    // Numbers are tested only after the trig shapes and multiply into c; any other factor that
    // holds the variable declines.
    if (F.is_number()) return k.c = k.c * expr_numeric_value(F), true;
    if (!is_free_of_variable(F, var)) return false;
    k.K.push_back(F);
    return true;
}

std::optional<Expr> quotient_of_product(Context& ctx, const Expr& g, const std::string& var) {
    Counts k;
    if (g.is_mul()) {
        for (const Expr& F : g.operands())
            if (!read_factor(F, var, k)) return std::nullopt;
    } else if (g.is_pow() && g.operand_count() == 2 && is_trig_of(g.operand(0), fn::cos, var)) {
        const std::optional<long> e = bounded_integer(g.operand(1));
        if (!e || *e >= 0) return std::nullopt;
        k.b = -*e;
    } else {
        return std::nullopt;
    }
    // m is not capped here; the closed-form cases below accept at most m = 3 and no m in the
    // cos(x)^-b cases.
    if (k.b > kMaxTrigQuotientPower || k.a > kMaxTrigQuotientPower || k.n > kMaxTrigQuotientPower) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr sin_x = make_function_call(ctx, fn::sin, {x});
    const Expr cos_x = make_function_call(ctx, fn::cos, {x});
    // For sin(2x)/cos(x)^3: c = 2, n = m = 1, b = 3; one cos cancels, leaving n = 1, b = 2, which
    // key 9 turns into 2·cos(x)^-1.
    if (k.double_angle) {
        // The sine and cosine of the double angle meet the denominator's.
        const long common_cos = std::min(k.m, k.b), common_sin = std::min(k.n, k.a);
        k.m -= common_cos, k.b -= common_cos, k.n -= common_sin, k.a -= common_sin;
        if (k.a == 0 && k.b == 0) {
            // Nothing of the quotient is left: the product that remains
            // (2·sin(x) for sin(2·x)/cos(x)) goes back to the front door.
            std::vector<Expr> factors{make_number_node(ctx, k.c)};
            for (const Expr& e : k.K) factors.push_back(e);
            factors.push_back(make_pow(ctx, sin_x, make_small_integer(ctx, k.n)));
            factors.push_back(make_pow(ctx, cos_x, make_small_integer(ctx, k.m)));
            BasicIntegrationResult r = integrate_basic(ctx, make_mul(ctx, std::move(factors)), var);
            if (!r.ok) return std::nullopt;
            return std::move(r.value);
        }
    }
    const auto num = [&](long p, long q) { return make_number_node(ctx, Rational(p, q)); };
    const auto pw = [&](const Expr& b, long e) { return make_pow(ctx, b, make_small_integer(ctx, e)); };
    const auto log_of = [&](Expr u) { return make_function_call(ctx, fn::log, {std::move(u)}); };
    const auto neg = [&](Expr u) { return make_mul(ctx, {make_small_integer(ctx, -1), std::move(u)}); };
    // S is the antiderivative of sec(x), T is tan(x) written as sin/cos, and csc_form, log(1−cos
    // x) − log(sin x), is the antiderivative of csc(x).
    const Expr S = sec_antiderivative_log_form(ctx, x);
    const Expr T = make_mul(ctx, {sin_x, pw(cos_x, -1)});
    const Expr csc_form = make_add(ctx, {log_of(make_add(ctx, {make_small_integer(ctx, 1), neg(cos_x)})), neg(log_of(sin_x))});
    std::optional<Expr> F;
    // A product with no denominator is no quotient and is left to other steps.
    if (k.a == 0 && k.b == 0) return std::nullopt;
    // Only 1/sin(x) times cos(x)^m with m ≤ 3 is handled; any power of sin(x) on top declines.
    if (k.a == 1 && k.b == 0) {
        if (k.n != 0) return std::nullopt;
        switch (k.m) {
            case 0: F = csc_form; break;
            case 1: F = log_of(sin_x); break;
            // cos²/sin = csc − sin, whose integral is csc_form + cos(x).
            case 2: F = make_add(ctx, {csc_form, cos_x}); break;
            case 3: F = make_add(ctx, {log_of(sin_x), make_mul(ctx, {num(1, 2), pw(cos_x, 2)})}); break;
            default: return std::nullopt;
        }
    } else if (k.b >= 1 && k.a == 0 && k.m == 0) {
        const long b = k.b, n = k.n;
        if (b <= 3) {
            if (n > 3) return std::nullopt;
            const Expr half = num(1, 2);
            // The key b·4 + n is unique because n ≤ 3. For sin²/cos (b = 1, n = 2) it is 6:
            // sin²/cos = sec − cos, integral S − sin(x).
            switch (b * 4 + n) {
                case 4: F = S; break;
                case 5: F = neg(log_of(cos_x)); break;
                case 6: F = make_add(ctx, {S, neg(sin_x)}); break;
                case 7: F = make_add(ctx, {neg(log_of(cos_x)), make_mul(ctx, {half, pw(cos_x, 2)})}); break;
                case 8: F = T; break;
                case 9: F = pw(cos_x, -1); break;
                case 10: F = make_add(ctx, {T, neg(x)}); break;
                case 11: F = make_add(ctx, {pw(cos_x, -1), cos_x}); break;
                case 12: F = make_add(ctx, {make_mul(ctx, {half, pw(cos_x, -2), sin_x}), make_mul(ctx, {half, S})}); break;
                case 13: F = make_mul(ctx, {half, pw(cos_x, -2)}); break;
                case 14: F = make_add(ctx, {make_mul(ctx, {half, pw(cos_x, -2), sin_x}), make_mul(ctx, {num(-1, 2), S})}); break;
                case 15: F = make_add(ctx, {make_mul(ctx, {half, pw(sin_x, 2), pw(cos_x, -2)}), log_of(cos_x)}); break;
                default: return std::nullopt;
            }
        } else if (n == 1) {
            // Here b ≥ 4: the derivative of cos^(1−b) is (b−1)·sin·cos^-b, hence the factor
            // 1/(b−1).
            F = make_mul(ctx, {num(1, b - 1), pw(cos_x, 1 - b)});
        } else if (n < b && (b - n) % 2 == 0) {
            // sin^n/cos^b = T^n·(1 + T²)^(k−1)·sec², u = T
            const long kk = (b - n) / 2;
            std::vector<Expr> terms;
            for (long j = 0; j < kk; ++j) {
                const Rational coeff = Rational(binomial_coefficient(kk - 1, j)) / Rational(n + 2 * j + 1);
                terms.push_back(make_mul(ctx, {make_number_node(ctx, coeff), pw(T, n + 2 * j + 1)}));
            }
            F = terms.size() == 1 ? terms.front() : make_add(ctx, std::move(terms));
        } else {
            // n > b, an odd b − n, or n ≥ b when n ≠ 1 decline here.
            return std::nullopt;
        }
    } else {
        // Both a and b nonzero, a > 1, or a cos(x) power on top with a cos(x) denominator all
        // decline.
        return std::nullopt;
    }
    // The result is c·K·F; c still holds the 2 from sin(2x) when part of the denominator remained.
    std::vector<Expr> factors{make_number_node(ctx, k.c)};
    for (Expr& e : k.K) factors.push_back(std::move(e));
    factors.push_back(std::move(*F));
    return make_mul(ctx, std::move(factors));
}

}  // namespace

std::optional<Expr> integrate_trig_quotient(Context& ctx, const Expr& integrand, const std::string& var) {
    // tan, cot, sec and csc become sin/cos first, so the product reader only needs the two names.
    const Expr g = rewrite_trig_as_sin_cos(ctx, integrand);
    if (g.is_add()) {
        // A sum without sin(x) or cos(x) is no case of this step: its terms
        // would only be integrated twice.
        if (!contains_sin_or_cos_of(g, var)) return std::nullopt;
        std::vector<Expr> parts;
        for (const Expr& t : g.operands()) {
            // Each term goes through this step again, so a term that is itself a quotient gets the
            // closed forms before integrate_basic is tried.
            if (std::optional<Expr> r = integrate_trig_quotient(ctx, t, var)) {
                parts.push_back(std::move(*r));
                continue;
            }
            BasicIntegrationResult r = integrate_basic(ctx, t, var);
            if (!r.ok) return std::nullopt;
            parts.push_back(std::move(r.value));
        }
        return make_add(ctx, std::move(parts));
    }
    // A non-sum goes straight to the product reader.
    return quotient_of_product(ctx, g, var);
}

}  // namespace tovalix

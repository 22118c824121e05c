// Chebyshev's binomial differentials x^m·(a + b·x^n)^p.
#include "integrate/stage_binomial.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"
#include "expr/substitute.h"
#include "integrate/integrate_risch.h"
#include "integrate/normalize_integral.h"
#include "integrate/rule_matchers.h"
#include "integrate/stage_real_logs.h"
#include "integrate/working_symbols.h"
#include "numbertheory/binomial.h"
#include "simplify/expand.h"

namespace tovalix {

namespace {

// The integrand x^m·(a + b·x^n)^p as five exact rationals; recognise sets every field before it
// returns one, and the three cases then read them without further checks.
struct Binomial {
    Rational m, p, a, b, n;
};

// The term v·x^e of the binomial's sum: (v, e).
std::optional<std::pair<Rational, Rational>> power_term(const Expr& t, const std::string& var) {
    // A bare x counts as 1·x^1; a power of x needs a numeric exponent, so x raised to a symbol is
    // no term.
    if (is_the_variable(t, var)) return std::make_pair(Rational(1), Rational(1));
    if (t.is_pow() && t.operand_count() == 2 && is_the_variable(t.operand(0), var) && t.operand(1).is_number())
        return std::make_pair(Rational(1), expr_numeric_value(t.operand(1)));
    if (t.is_mul() && t.operand_count() == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            if (!t.operand(i).is_number()) continue;
            // Only a two-factor product of a number and x or x^e qualifies, and the inner match
            // must not itself be a product; the inner coefficient is always 1, so only its
            // exponent is kept. Example: 3·x^2 gives (3, 2).
            if (auto inner = power_term(t.operand(1 - i), var); inner && !t.operand(1 - i).is_mul())
                return std::make_pair(expr_numeric_value(t.operand(i)), inner->second);
        }
    }
    return std::nullopt;
}

// Each of the two factors is classified on its own, in either order: a power of x sets m, and a
// square root or numeric power of a sum sets p and, from the sum's terms, a, b and n. Example:
// x^3·√(1 + 2·x^2) gives m = 3, p = 1/2, a = 1, b = 2, n = 2.
std::optional<Binomial> recognise(const Expr& f, const std::string& var) {
    if (!f.is_mul() || f.operand_count() != 2) return std::nullopt;
    Binomial r;
    bool power = false, binomial = false;
    for (const Expr& F0 : f.operands()) {
        Expr F = F0;
        if (is_the_variable(F, var)) {
            r.m = Rational(1);
            power = true;
            continue;
        }
        if (F.is_pow() && F.operand_count() == 2 && is_the_variable(F.operand(0), var) && F.operand(1).is_number()) {
            r.m = expr_numeric_value(F.operand(1));
            power = true;
            continue;
        }
        const Expr* base = nullptr;
        Rational p;
        if (F.is_function() && F.name() == fn::sqrt && F.operand_count() == 1 && F.operand(0).is_add()) {
            base = &F.operand(0);
            p = Rational(1, 2);
        } else if (F.is_pow() && F.operand_count() == 2 && F.operand(1).is_number() && F.operand(0).is_add()) {
            base = &F.operand(0);
            p = expr_numeric_value(F.operand(1));
        } else if (F.is_pow() && F.operand_count() == 2 && F.operand(1).is_number() && F.operand(0).is_function() &&
                   F.operand(0).name() == fn::sqrt && F.operand(0).operand_count() == 1 && F.operand(0).operand(0).is_add()) {
            // A numeric power of a square root halves the outer exponent: √(1 + x)^3 gives p =
            // 3/2.
            base = &F.operand(0).operand(0);
            p = expr_numeric_value(F.operand(1)) / Rational(2);
        } else {
            return std::nullopt;
        }
        bool constant = false, term = false;
        // The sum must hold exactly one number and one v·x^e term; a second of either kind, or any
        // other term such as a parameter, rejects the whole integrand.
        for (const Expr& t : base->operands()) {
            if (t.is_number() && !constant) {
                r.a = expr_numeric_value(t);
                constant = true;
            } else if (auto vt = power_term(t, var); vt && !term) {
                r.b = vt->first;
                r.n = vt->second;
                term = true;
            } else {
                return std::nullopt;
            }
        }
        if (!constant || !term) return std::nullopt;
        r.p = p;
        binomial = true;
    }
    // Two powers of x or two binomials leave one flag unset and fail; a zero n would also leave q
    // = (m+1)/n undefined.
    if (!power || !binomial || r.n.is_zero() || r.b.is_zero() || r.a.is_zero()) return std::nullopt;
    return r;
}

// The exact value of an integer Rational within ±kMaxBinomialTerms.
std::optional<long> small_integer(const Rational& q) {
    // Non-integers and values outside ±kMaxBinomialTerms are refused, which bounds the loops and
    // exponents later built from the value.
    if (!q.is_integer() || !q.numerator().fits_slong_p()) return std::nullopt;
    const long v = q.numerator().get_si();
    if (v > kMaxBinomialTerms || v < -kMaxBinomialTerms) return std::nullopt;
    return v;
}

// Repeated multiplication, |e| steps, with one reciprocal at the end for negative e; e = 0 gives
// 1. Callers keep |e| within kMaxBinomialTerms.
Rational rational_power(const Rational& base, long e) {
    Rational r(1);
    for (long i = 0; i < (e < 0 ? -e : e); ++i) r = r * base;
    return e < 0 ? Rational(1) / r : r;
}

// The working symbol must differ from var and from every free symbol of f, or substituting back
// would also replace them.
std::string working_name(const Expr& f, const std::string& var) {
    std::set<std::string> taken = free_symbol_names(f);
    taken.insert(var);
    return fresh_working_name("_ch_u", taken);
}

std::optional<IntegrationResult> case_integer_p(Context& ctx, const Expr& f, const std::string& var,
                                                const char* method) {
    // For integer p the integrand is expanded, bounded by kSubstitutedIntegrandTermLimit, before
    // integrate_risch sees it; a failure gives nothing so the next case can try.
    IntegrationResult r = integrate_risch(ctx, expand(ctx, f, kSubstitutedIntegrandTermLimit), var);
    if (!r.ok) return std::nullopt;
    return IntegrationResult{true, normalize_integral(ctx, r.value), method, false};
}

std::optional<IntegrationResult> case_integer_q(Context& ctx, const Expr& f, const std::string& var, const Binomial& B,
                                                long q) {
    // With u = a + b·x^n, x^m·dx = ((u − a)/b)^K·du/(n·b), so the integrand becomes (u −
    // a)^K·u^p/(n·b^q) with K = q − 1 ≥ 0.
    const long K = q - 1;
    const Expr u = make_symbol(ctx, working_name(f, var));
    Expr sum = make_small_integer(ctx, 0);
    const Rational scale = Rational(1) / (B.n * rational_power(B.b, K + 1));
    for (long j = 0; j <= K; ++j) {
        // Term j of the binomial theorem: C(K, j)·(−a)^(K−j)·u^(j+p), integrated as a power of u.
        // Example x^3·√(1 + 2·x^2): q = 2, K = 1, scale 1/8, giving −(1/12)·u^(3/2) +
        // (1/20)·u^(5/2).
        const Rational c = Rational(binomial_coefficient(K, j)) * rational_power(-B.a, K - j) * scale;
        const Rational e = Rational(j) + B.p;
        Expr term;
        // j + p = −1 is the one exponent whose integral is a logarithm, here log u.
        if (e == Rational(-1)) {
            term = make_mul(ctx, {make_number_node(ctx, c), make_function_call(ctx, fn::log, {u})});
        } else if (!c.is_zero()) {
            term = make_mul(ctx, {make_number_node(ctx, c / (e + Rational(1))), make_pow(ctx, u, make_number_node(ctx, e + Rational(1)))});
        } else {
            continue;
        }
        sum = make_add(ctx, {sum, term});
    }
    const Expr x = make_symbol(ctx, var);
    const Expr binomial = make_add(ctx, {make_number_node(ctx, B.a),
                                         make_mul(ctx, {make_number_node(ctx, B.b), make_pow(ctx, x, make_number_node(ctx, B.n))})});
    // The sum in u has u replaced by a + b·x^n and is then normalised.
    return IntegrationResult{true, normalize_integral(ctx, substitute_occurrences(ctx, sum, u, binomial)),
                             "Chebyshev (m+1)/n∈ℤ executed", false};
}

// (c·x^k)^m with m an integer as c^m·x^(k·m): substituting back leaves
// such powers of monomials, which the normalisation keeps as atoms.
Expr distribute_monomial_powers(Context& ctx, const Expr& e) {
    return rewrite_bottom_up(ctx, e, [&ctx](const Expr& x) -> std::optional<Expr> {
        // Only integer exponents over bases whose every factor is a number, a symbol or a symbol
        // to a numeric power are split: (2·x^3)^2 becomes the product of 2^2 and (x^3)^2.
        if (x.is_pow() && x.operand_count() == 2 && x.operand(0).is_mul() && x.operand(1).is_number() &&
            expr_numeric_value(x.operand(1)).is_integer()) {
            bool monomial = true;
            for (const Expr& f : x.operand(0).operands())
                monomial = monomial && (f.is_number() || f.is_symbol() ||
                                        (f.is_pow() && f.operand(0).is_symbol() && f.operand(1).is_number()));
            if (monomial) {
                std::vector<Expr> factors;
                for (const Expr& f : x.operand(0).operands()) factors.push_back(make_pow(ctx, f, x.operand(1)));
                return make_mul(ctx, std::move(factors));
            }
        }
        // Leaves come back unchanged; any other node that matched nothing yields nothing.
        if (x.operands().empty()) return x;
        return std::nullopt;
    });
}

// x^m·(a + b·x^n)^p = x^(m+np)·(a·x^(−n) + b)^p; with w = x^(−n) = (t^s − b)/a
// the integrand becomes (−s/(n·a))·w^(−(q+p)−1)·t^(s·p+s−1) dt.
std::optional<IntegrationResult> case_integer_q_plus_p(Context& ctx, const Expr& f, const std::string& var,
                                                       const Binomial& B, long q_plus_p) {
    // s, the denominator of p, becomes the root index; with p = −3/2, s = 2 and s·p = −3.
    if (!B.p.denominator().fits_slong_p()) return std::nullopt;
    const long s = B.p.denominator().get_si();
    // s·p is the numerator of p; both it and s become exponents of t, so each must stay within
    // kMaxBinomialTerms.
    const std::optional<long> sp = small_integer(Rational(s) * B.p);
    if (!sp || s > kMaxBinomialTerms) return std::nullopt;
    const Expr t = make_symbol(ctx, working_name(f, var));
    const auto num = [&](const Rational& r) { return make_number_node(ctx, r); };
    const Expr w = make_mul(ctx, {num(Rational(1) / B.a),
                                  make_add(ctx, {make_pow(ctx, t, make_small_integer(ctx, s)), num(-B.b)})});
    // Example ∫dx/(x^2·(1 + x^2)^(3/2)): m = −2, n = 2, p = −3/2, q + p = −2, so g = −w·t^(−2)
    // with w = t^2 − 1, that is −1 + t^(−2), whose integral is −t − 1/t.
    const Expr g =
        make_mul(ctx, {num(Rational(-s) / (B.n * B.a)), make_pow(ctx, w, make_small_integer(ctx, -q_plus_p - 1)),
                       make_pow(ctx, t, make_small_integer(ctx, *sp + s - 1))});
    // Integrated in the working symbol; a failure gives nothing.
    IntegrationResult r = integrate_risch(ctx, expand(ctx, g, kSubstitutedIntegrandTermLimit), t.name());
    if (!r.ok) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr binomial = make_add(ctx, {num(B.a), make_mul(ctx, {num(B.b), make_pow(ctx, x, num(B.n))})});
    // t written in x: (a + b·x^n)^(1/s)·x^(−n/s), the same value as (a·x^(−n) + b)^(1/s).
    const Expr back = make_mul(ctx, {make_pow(ctx, binomial, num(Rational(1, s))), make_pow(ctx, x, num(-B.n / Rational(s)))});
    // Logarithms become logarithms of absolute values before t is replaced; after normalisation
    // the monomial powers left by the substitution are distributed so the final expand can merge
    // them.
    return IntegrationResult{
        true,
        expand(ctx,
               distribute_monomial_powers(
                   ctx, normalize_integral(ctx, substitute_occurrences(
                                                    ctx, logs_of_absolute_values(ctx, r.value, t.name()), t, back))),
               kSubstitutedIntegrandTermLimit),
        "Chebyshev (m+1)/n+p∈ℤ executed", false};
}

}  // namespace

std::optional<IntegrationResult> integrate_binomial_chebyshev(Context& ctx, const Expr& f, const std::string& var) {
    const std::optional<Binomial> B = recognise(f, var);
    if (!B) return std::nullopt;
    // q = (m+1)/n and q + p pick the case; for the √ example above q = 2.
    const Rational q = (B->m + Rational(1)) / B->n;
    const Rational qp = q + B->p;
    // None of the three is an integer: the non_elementary flag marks this as a verdict rather than
    // a mere miss.
    if (!B->p.is_integer() && !q.is_integer() && !qp.is_integer())
        return IntegrationResult{false, f, "Chebyshev: non-elementary", true};
    // A huge integer p skips this case but can still reach the later ones, since q + p is then an
    // integer exactly when q is.
    if (B->p.is_integer() && small_integer(B->p)) {
        try {
            if (auto r = case_integer_p(ctx, f, var, "Chebyshev p∈ℤ executed")) return r;
        } catch (const Error&) {
        }
    }
    // An integer q ≤ 0 would make K negative; such integrands reach only the q + p case.
    if (const std::optional<long> qi = small_integer(q); qi && *qi >= 1) {
        try {
            if (auto r = case_integer_q(ctx, f, var, *B, *qi)) return r;
        } catch (const Error&) {
        }
    }
    // Each case catches Error on its own, so a resource limit in one leaves the next free to try.
    if (const std::optional<long> qpi = small_integer(qp)) {
        try {
            if (auto r = case_integer_q_plus_p(ctx, f, var, *B, *qpi)) return r;
        } catch (const Error&) {
        }
    }
    // An elementary integral that no case produced gives nothing, not a verdict.
    return std::nullopt;
}

}  // namespace tovalix

// Rules of the table for exponentials.
#include "integrate/rules_gaussian.h"

#include <functional>
#include <set>
#include <vector>

#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/substitute.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrate_risch.h"
#include "integrate/rule_shapes.h"
#include "integrate/rule_table.h"
#include "integrate/working_symbols.h"

namespace tovalix {

using namespace rule_shapes;

namespace {

// (1/2)·√(π/|c|)·Erf(√|c|·x) for c < 0, Erfi for c > 0: an antiderivative of e^(c·x²).
Expr gaussian_antiderivative(const Build& b, const Rational& c, const Expr& x) {
    // For c = −4 this gives (1/2)√(π/4)·Erf(2x), whose derivative is (1/2)(√π/2)(2/√π)·2·e^(−4x²)
    // = e^(−4x²). c must be nonzero, since 1/|c| is taken.
    const Rational abs_c = c.abs();
    const Expr front = b.mul({b.num(1, 2), b.call(fn::sqrt, b.mul({b.num(Rational(1) / abs_c), b.pi()}))});
    return b.mul({front, b.call(c.is_negative() ? fn::Erf : fn::Erfi, b.mul({b.call(fn::sqrt, b.num(abs_c)), x}))});
}

// match_power_times_exp: (n, a) for x^n (x, or the number 1 for n = 0) times e^(a·x).
std::optional<std::pair<Rational, Rational>> match_power_times_exp(const std::string& var, const Expr& power,
                                                                    const Expr& exp_factor) {
    // The power may have any numeric exponent, negative or fractional; the caller filters n. The
    // exp argument must be x, number·x or x·number, so e^(x + 1) declines.
    if (!is_unary_call(exp_factor, fn::exp)) return std::nullopt;
    Rational n;
    if (power.is_pow() && power.operand_count() == 2 && is_var(power.operand(0), var) && power.operand(1).is_number())
        n = expr_numeric_value(power.operand(1));
    else if (is_var(power, var))
        n = Rational(1);
    else if (is_number_equal(power, Rational(1)))
        n = Rational(0);
    else
        return std::nullopt;
    const Expr& arg = exp_factor.operand(0);
    if (arg.is_mul() && arg.operand_count() == 2) {
        if (arg.operand(0).is_number() && is_var(arg.operand(1), var)) return std::pair{n, expr_numeric_value(arg.operand(0))};
        if (arg.operand(1).is_number() && is_var(arg.operand(0), var)) return std::pair{n, expr_numeric_value(arg.operand(1))};
        return std::nullopt;
    }
    if (is_var(arg, var)) return std::pair{n, Rational(1)};
    return std::nullopt;
}

}  // namespace

std::optional<IntegrationResult> rule_power_times_gaussian(Context& ctx, const Expr& integrand, const std::string& var) {
    const Build b{ctx};
    // P collects the factors that are x or x^q; the exponential is the single exp factor, or the
    // whole integrand when that is not a product.
    Expr P = b.num(1);
    const Expr* exponential = &integrand;
    if (integrand.is_mul()) {
        exponential = nullptr;
        for (const Expr& f : integrand.operands()) {
            if (is_unary_call(f, fn::exp)) {
                if (exponential) return std::nullopt;
                exponential = &f;
            } else if (is_var(f, var) ||
                       (f.is_pow() && f.operand_count() == 2 && is_var(f.operand(0), var) && f.operand(1).is_number())) {
                P = b.mul({P, f});
            } else {
                return std::nullopt;
            }
        }
        if (!exponential) return std::nullopt;
    }
    if (!is_unary_call(*exponential, fn::exp)) return std::nullopt;
    const Expr& arg = exponential->operand(0);
    Rational c;
    // c is read only from x², c·x² or x²·c; exp(x² + 1) or exp(x) declines.
    if (is_var_squared(arg, var)) {
        c = Rational(1);
    } else if (arg.is_mul() && arg.operand_count() == 2 && arg.operand(0).is_number() && is_var_squared(arg.operand(1), var)) {
        c = expr_numeric_value(arg.operand(0));
    } else if (arg.is_mul() && arg.operand_count() == 2 && arg.operand(1).is_number() && is_var_squared(arg.operand(0), var)) {
        c = expr_numeric_value(arg.operand(1));
    } else {
        return std::nullopt;
    }
    // exp(0·x²) is a constant and would divide by zero in gaussian_antiderivative.
    if (c.is_zero()) return std::nullopt;
    Rational nq(0);
    // P must come out as x, x^q or 1; if the builder leaves several power factors as a product,
    // the rule declines.
    if (is_var(P, var))
        nq = Rational(1);
    else if (P.is_pow() && P.operand_count() == 2 && is_var(P.operand(0), var) && P.operand(1).is_number())
        nq = expr_numeric_value(P.operand(1));
    else if (!is_number_equal(P, Rational(1)))
        return std::nullopt;
    // Only integer n from 0 to kMaxGaussianPower passes, which bounds the loops and the rational
    // powers below.
    if (!nq.is_integer() || nq.is_negative() || nq > Rational(kMaxGaussianPower)) return std::nullopt;
    const long n = nq.numerator().get_si();
    const Expr x = make_symbol(ctx, var);
    const Rational abs_c = c.abs();
    // Odd n = 2m + 1: with u = |c|x², x^n dx = u^m du/(2|c|^(m+1)), so the integral is front times
    // ∫u^m e^(±u) du.
    if (n % 2 == 1) {
        const long m = (n - 1) / 2;
        const Expr u = b.mul({b.num(abs_c), b.pow(x, 2)});
        const Expr front = b.num(Rational(1) / (Rational(2) * rational_pow(abs_c, static_cast<std::uint64_t>(m + 1))));
        std::vector<Expr> terms;
        Expr body;
        if (c.is_positive()) {
            // Σ (-1)^k·m!/(m-k)!·u^(m-k), k = 0..m.
            Rational coeff(1);
            // coeff runs 1, −m, m(m − 1), …, i.e. (−1)^k·m!/(m − k)!. Example n = 3, c = 1: m = 1,
            // front 1/2, body (u − 1)e^u, giving (x² − 1)e^(x²)/2, whose derivative is x³e^(x²).
            for (long k = 0; k <= m; ++k) {
                terms.push_back(b.mul({b.num(coeff), b.pow(u, m - k)}));
                coeff = -coeff * Rational(m - k);
            }
            Expr S = terms.size() == 1 ? terms[0] : b.add(std::move(terms));
            body = b.mul({std::move(S), b.call(fn::exp, u)});
        } else {
            // Σ m!/j!·u^j, j = m..0.
            Rational coeff(1);
            // coeff runs 1, m, m(m − 1), …, giving m!/j! for u^j. Example n = 1, c = −1: m = 0,
            // front 1/2, so the result is −e^(−x²)/2.
            for (long j = m; j >= 0; --j) {
                terms.push_back(b.mul({b.num(coeff), b.pow(u, j)}));
                coeff = coeff * Rational(j);
            }
            body = b.mul({b.num(-1), b.mul({b.add(std::move(terms)), b.call(fn::exp, b.mul({b.num(-1), u}))})});
        }
        return answer(b.mul({front, std::move(body)}), "∫x^n·e^{c·x²} dx (u = |c|x² substitution)");
    }
    // Even n = 2k ≥ 2: k steps of parts give a polynomial P2 of odd powers times e^(c·x²), plus K
    // times the bare Gaussian integral.
    if (n >= 2) {
        const long k = n / 2;
        const Rational two_c = Rational(2) * c;
        std::vector<Expr> terms;
        // The coefficient of x^(2k − 1 − 2i) starts at 1/(2c) and gains the factor −(2k − 1 −
        // 2i)/(2c) at each step; for k = 2 the terms are x³/(2c) − 3x/(4c²).
        Rational a = Rational(1) / two_c;
        for (long i = 0; i < k; ++i) {
            terms.push_back(b.mul({b.num(a), b.pow(x, 2 * k - 1 - 2 * i)}));
            a = -a * Rational(2 * k - 1 - 2 * i) / two_c;
        }
        Expr P2 = terms.size() == 1 ? terms[0] : b.add(std::move(terms));
        // K is the product of the (2k − 1 − 2i)/(2c) with sign (−1)^k. Example k = 1, c = −1: P2 =
        // −x/2 and K = 1/2, so the result is −x·e^(−x²)/2 + (√π/4)·Erf(x).
        Rational K(1);
        for (long i = 0; i < k; ++i) K = K * Rational(2 * k - 1 - 2 * i) / two_c;
        if (k % 2 == 1) K = -K;
        const Expr E = b.call(fn::exp, b.mul({b.num(c), b.pow(x, 2)}));
        return answer(b.add({b.mul({std::move(P2), E}), b.mul({b.num(K), gaussian_antiderivative(b, c, x)})}),
                      "∫x^{2k}·e^{c·x²} dx (IBP + erf/erfi)");
    }
    // n = 0 is the bare Gaussian: it is returned as a verdict rather than an answer, with the Erf
    // or Erfi closed form as its value.
    return verdict(gaussian_antiderivative(b, c, x), c.is_positive() ? "∫exp(c·x²)dx = (1/2)√(π/c)·erfi(√c·x)"
                                                                     : "∫exp(-c·x²)dx = (1/2)√(π/c)·erf(√c·x)");
}

std::optional<IntegrationResult> rule_reciprocal_one_plus_exp(Context& ctx, const Expr& integrand, const std::string& var) {
    // Exactly two terms, 1 and e^x, in either order: x − log(1 + e^x) differentiates to 1 − e^x/(1
    // + e^x). 1 − e^x declines because −1·e^x is not an exp call.
    if (!is_reciprocal_of_sum(integrand) || integrand.operand(0).operand_count() != 2) return std::nullopt;
    bool one = false, e = false;
    for (const Expr& t : integrand.operand(0).operands()) {
        if (is_number_equal(t, Rational(1))) one = true;
        if (is_call_of_var(t, fn::exp, var)) e = true;
    }
    if (!one || !e) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    return answer(b.add({x, b.mul({b.num(-1), b.call(fn::log, b.add({b.num(1), b.call(fn::exp, x)}))})}),
                  "∫dx/(1+e^x) = x − log(1+e^x)");
}

std::optional<IntegrationResult> rule_exp_rational(Context& ctx, const Expr& integrand, const std::string& var) {
    std::vector<Expr> factors;
    if (integrand.is_mul())
        factors.assign(integrand.operands().begin(), integrand.operands().end());
    else
        factors.push_back(integrand);
    std::vector<Expr> rest;
    bool du = false;
    for (const Expr& f : factors) {
        // Only the first e^x becomes du; any further ones stay in R, so e^x·e^x gives R = e^x.
        if (!du && is_call_of_var(f, fn::exp, var))
            du = true;
        else
            rest.push_back(f);
    }
    if (!du || rest.empty()) return std::nullopt;
    const Build b{ctx};
    const Expr R = rest.size() == 1 ? rest[0] : b.mul(std::move(rest));
    // The working name must avoid every symbol of the integrand and var itself, so that
    // substituting back replaces only u.
    std::set<std::string> taken = free_symbol_names(integrand);
    taken.insert(var);
    const std::string u_name = fresh_working_name("_eu2", taken);
    const Expr u = make_symbol(ctx, u_name);
    // replace_exp_by_power: e^x -> u, e^(a·x) -> u^a; other exponentials stay whole.
    std::function<Expr(const Expr&)> replace_exp_by_power = [&](const Expr& e) -> Expr {
        if (is_unary_call(e, fn::exp)) {
            const Expr& a = e.operand(0);
            if (is_var(a, var)) return b.pow(u, b.num(1));
            if (a.is_mul() && a.operand_count() == 2 && a.operand(0).is_number() && is_var(a.operand(1), var))
                return b.pow(u, a.operand(0));
            return e;
        }
        if (e.is_add() || e.is_mul() || e.is_function() || (e.is_pow() && e.operand_count() == 2)) {
            std::vector<Expr> ops;
            ops.reserve(e.operand_count());
            for (const Expr& op : e.operands()) ops.push_back(replace_exp_by_power(op));
            if (e.is_add()) return b.add(std::move(ops));
            if (e.is_mul()) return b.mul(std::move(ops));
            if (e.is_pow()) return b.pow(ops[0], ops[1]);
            return make_function_call(ctx, e.name(), std::move(ops));
        }
        return e;
    };
    const Expr Ru = replace_exp_by_power(R);
    // R must be expressible in u alone; a bare x factor or an untouched exponential of x makes the
    // rule decline.
    if (!is_free_of_variable(Ru, var)) return std::nullopt;
    const IntegrationResult inner = integrate_risch(ctx, Ru, u_name);
    // A failed, empty or zero Risch result declines, and any other result is checked against Ru in
    // u before use.
    if (!inner.ok || !inner.value || is_number_equal(inner.value, Rational(0))) return std::nullopt;
    if (!is_antiderivative(ctx, inner.value, Ru, u_name)) return std::nullopt;
    // u is replaced by e^x; an inner result u²/2 for e^x·e^x, for instance, becomes (e^x)²/2.
    Expr value = substitute_occurrences(ctx, inner.value, u, b.call(fn::exp, make_symbol(ctx, var)));
    return answer(std::move(value), "∫R(e^x)·e^x dx via u=e^x substitution");
}

std::optional<IntegrationResult> rule_exp_times_power(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    std::optional<std::pair<Rational, Rational>> m = match_power_times_exp(var, integrand.operand(0), integrand.operand(1));
    if (!m) m = match_power_times_exp(var, integrand.operand(1), integrand.operand(0));
    if (!m) return std::nullopt;
    const auto& [nq, a] = *m;
    // Only integer n from 0 to 20 with nonzero a passes; the cap bounds the chain of recursive
    // table walks, each one power lower.
    if (nq.is_negative() || !nq.is_integer() || a.is_zero() || nq > Rational(20)) return std::nullopt;
    const long n = nq.numerator().get_si();
    const Build b{ctx};
    if (n == 0) {
        // n = 0 means the other factor is 1 (or x^0); for a = 1 the integrand is returned
        // unchanged as its own antiderivative.
        if (a.is_one()) return answer(integrand, "∫e^(ax) dx = e^(ax)/a");
        return answer(b.mul({b.num(Rational(1) / a), integrand}), "∫e^(ax) dx = e^(ax)/a");
    }
    // Parts give ∫x^n e^(ax) = x^n e^(ax)/a − (n/a)∫x^(n−1)e^(ax); T is the first term, built from
    // the whole integrand.
    const Expr T = b.mul({b.num(Rational(1) / a), integrand});
    const Expr* E = nullptr;
    for (const Expr& f : integrand.operands())
        if (!E && f.is_function() && f.name() == fn::exp) E = &f;
    if (!E) return std::nullopt;
    // Example n = 1, a = 2: reduced is e^(2x), and the answer is x·e^(2x)/2 − (1/2)·∫e^(2x).
    const Expr reduced = n == 1 ? *E : b.mul({b.pow(make_symbol(ctx, var), n - 1), *E});
    const IntegrationResult J = apply_integration_rule_table(ctx, reduced, var);
    // The reduced integral must be an antiderivative; a verdict or a failure for it makes the rule
    // decline.
    if (!J.ok) return std::nullopt;
    return answer(b.add({T, b.mul({b.num(Rational(-n) / a), J.value})}), "∫x^n·e^(ax) dx via parts");
}

}  // namespace tovalix

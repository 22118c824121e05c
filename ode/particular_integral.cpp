// Particular solutions of linear equations with constant coefficients by undetermined coefficients.
//
// Every forcing term is read as c * x^m * Re(g * exp(lambda*x)) with a complex
// rational lambda = a + i*beta and g; the operator L = P(D) maps
// W(x)*exp(lambda*x) to exp(lambda*x) * sum_j T_j * W^(j)(x), T_j the Taylor
// coefficients of P at lambda, so one triangular system per (lambda, m) gives
// the trial polynomial, shared by every term with the same lambda and m.
#include "ode/particular_integral.h"

#include <map>
#include <tuple>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "ode/first_order_linear.h"
#include "simplify/expand.h"

namespace tovalix {

namespace {

// A complex number with rational parts.
struct ComplexQ {
    Rational re;
    Rational im;
    bool is_zero() const { return re.is_zero() && im.is_zero(); }
};

ComplexQ operator+(const ComplexQ& a, const ComplexQ& b) { return {a.re + b.re, a.im + b.im}; }
ComplexQ operator-(const ComplexQ& a, const ComplexQ& b) { return {a.re - b.re, a.im - b.im}; }
ComplexQ operator*(const ComplexQ& a, const ComplexQ& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
ComplexQ operator*(const ComplexQ& a, const Rational& r) { return {a.re * r, a.im * r}; }
ComplexQ operator/(const ComplexQ& a, const ComplexQ& b) {
    const Rational n = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / n, (a.im * b.re - a.re * b.im) / n};
}

// T_j = P^(j)(lambda)/j!, the coefficients of P(lambda + h) in h, by repeated
// synthetic division.
std::vector<ComplexQ> taylor_coefficients_at(const std::vector<Rational>& coeffs, const ComplexQ& lambda) {
    std::vector<ComplexQ> c;
    c.reserve(coeffs.size());
    for (const Rational& a : coeffs) c.push_back({a, Rational(0)});
    const std::size_t n = c.empty() ? 0 : c.size() - 1;
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t k = n; k-- > j;) c[k] = c[k] + lambda * c[k + 1];
    return c;
}

std::size_t leading_zero_count(const std::vector<ComplexQ>& taylor) {
    std::size_t s = 0;
    while (s < taylor.size() && taylor[s].is_zero()) ++s;
    return s;
}

// The trial polynomial for the forcing x^m * exp(lambda*x): Q with
// sum_{j>=s} T_j * D^j(x^s Q) = x^m, solved from the top degree down. The
// coefficient of x^t on the left is sum_j T_j * (t+j)!/t! * q_(t+j-s).
std::vector<ComplexQ> trial_polynomial(const std::vector<ComplexQ>& taylor, std::size_t s, long m) {
    std::vector<ComplexQ> q(static_cast<std::size_t>(m) + 1, ComplexQ{});
    const std::size_t n = taylor.size() - 1;
    for (long t = m; t >= 0; --t) {
        ComplexQ sum{};
        ComplexQ pivot{};
        Rational falling(1);  // (t+1)(t+2)...(t+j)
        for (std::size_t j = 1; j <= s; ++j) falling *= Rational(t + static_cast<long>(j));
        for (std::size_t j = s; j <= n; ++j) {
            if (j > s) falling *= Rational(t + static_cast<long>(j));
            const long k = t + static_cast<long>(j - s);
            if (k > m) break;
            if (j == s) {
                pivot = taylor[j] * falling;
            } else if (!taylor[j].is_zero() && !q[static_cast<std::size_t>(k)].is_zero()) {
                sum = sum + taylor[j] * q[static_cast<std::size_t>(k)] * falling;
            }
        }
        const ComplexQ target = t == m ? ComplexQ{Rational(1), Rational(0)} : ComplexQ{};
        q[static_cast<std::size_t>(t)] = (target - sum) / pivot;
    }
    return q;
}

// a*x + u with a rational and u free of x (u empty when absent).
struct LinearArgument {
    Rational rate;
    std::vector<Expr> offset;
};

std::optional<LinearArgument> read_linear_argument(const Expr& u, const std::string& x) {
    if (is_free_of_variable(u, x)) return LinearArgument{Rational(0), {u}};
    if (u.is_symbol()) return LinearArgument{Rational(1), {}};  // x itself
    if (u.is_mul() && u.operand_count() == 2 && u.operand(0).is_number() && u.operand(1).is_symbol() &&
        u.operand(1).name() == x)
        return LinearArgument{expr_numeric_value(u.operand(0)), {}};
    if (u.is_add()) {
        LinearArgument sum{Rational(0), {}};
        for (const Expr& t : u.operands()) {
            const std::optional<LinearArgument> part = read_linear_argument(t, x);
            if (!part) return std::nullopt;
            sum.rate += part->rate;
            sum.offset.insert(sum.offset.end(), part->offset.begin(), part->offset.end());
        }
        return sum;
    }
    return std::nullopt;
}

using Waves = std::map<Rational, ComplexQ>;  // beta -> coefficient of exp(i*beta*x)

// waves times cos(b x) = (e^{ibx} + e^{-ibx})/2 or sin(b x) = (e^{ibx} - e^{-ibx})/(2i).
Waves multiply_wave(const Waves& waves, bool is_sin, const Rational& b) {
    const Rational half(1, 2);
    const ComplexQ up = is_sin ? ComplexQ{Rational(0), -half} : ComplexQ{half, Rational(0)};
    const ComplexQ down = is_sin ? ComplexQ{Rational(0), half} : ComplexQ{half, Rational(0)};
    Waves out;
    for (const auto& [beta, g] : waves) {
        out[beta + b] = out[beta + b] + g * up;
        out[beta - b] = out[beta - b] + g * down;
    }
    std::erase_if(out, [](const auto& entry) { return entry.second.is_zero(); });
    return out;
}

// One term of the forcing: coefficient (free of x) * x^degree * exp(rate*x) * waves.
struct ForcingTerm {
    std::vector<Expr> coefficient;
    long degree = 0;
    Rational rate;
    Waves waves{{Rational(0), ComplexQ{Rational(1), Rational(0)}}};
};

std::optional<long> positive_small_integer(const Expr& e, long limit) {
    if (!e.is_integer()) return std::nullopt;
    const mpz_class& k = e.integer_value();
    if (k < 1 || k > limit) return std::nullopt;
    return k.get_si();
}

bool read_factor(Context& ctx, const Expr& g, const std::string& x, ForcingTerm& term) {
    if (is_free_of_variable(g, x)) {
        term.coefficient.push_back(g);
        return true;
    }
    if (g.is_symbol()) {
        ++term.degree;
        return term.degree <= kMaxForcingDegree;
    }
    Expr base = g;
    long power = 1;
    if (g.is_pow()) {
        base = g.operand(0);
        if (base.is_symbol()) {
            // A degree beyond the cap is no forcing of this method (no table sized by it).
            const std::optional<long> k = positive_small_integer(g.operand(1), kMaxForcingDegree);
            if (!k) return false;
            term.degree += *k;
            return term.degree <= kMaxForcingDegree;
        }
        const std::optional<long> k = positive_small_integer(g.operand(1), kMaxTrigForcingPower);
        if (!k) return false;
        power = *k;
    }
    if (!base.is_function() || base.operand_count() != 1) return false;
    const std::optional<LinearArgument> arg = read_linear_argument(base.operand(0), x);
    if (!arg) return false;
    if (base.name() == fn::exp) {
        term.rate += arg->rate * Rational(power);
        for (const Expr& u : arg->offset)
            term.coefficient.push_back(
                make_function_call(ctx, fn::exp, {make_mul(ctx, {make_small_integer(ctx, power), u})}));
        return true;
    }
    if ((base.name() == fn::sin || base.name() == fn::cos) && arg->offset.empty()) {
        for (long i = 0; i < power; ++i) term.waves = multiply_wave(term.waves, base.name() == fn::sin, arg->rate);
        return true;
    }
    return false;
}

std::optional<ForcingTerm> read_forcing_term(Context& ctx, const Expr& t, const std::string& x) {
    ForcingTerm term;
    if (t.is_mul()) {
        for (const Expr& g : t.operands())
            if (!read_factor(ctx, g, x, term)) return std::nullopt;
    } else if (!read_factor(ctx, t, x, term)) {
        return std::nullopt;
    }
    return term;
}


// sum r_k x^k for the given real coefficients.
Expr polynomial_expr(Context& ctx, const std::vector<Rational>& r, const Expr& X) {
    std::vector<Expr> terms;
    for (std::size_t k = 0; k < r.size(); ++k) {
        if (r[k].is_zero()) continue;
        if (k == 0) {
            terms.push_back(make_number_node(ctx, r[k]));
        } else {
            terms.push_back(make_mul(
                ctx, {make_number_node(ctx, r[k]), make_pow(ctx, X, make_small_integer(ctx, static_cast<long>(k)))}));
        }
    }
    return sum_of_terms(ctx, std::move(terms));
}

}  // namespace

std::optional<Expr> particular_integral_undetermined(Context& ctx, const std::vector<Rational>& coeffs,
                                                     const Expr& f, const std::string& x) {
    if (is_zero_number(f)) return make_small_integer(ctx, 0);
    if (coeffs.size() < 2 || coeffs.back().is_zero()) return std::nullopt;
    std::vector<Expr> terms;
    try {
        terms = expand_terms(ctx, f, 10000);
    } catch (const Error& e) {
        if (e.named_code() == ErrorCode::kResourceLimit) return std::nullopt;
        throw;
    }
    const Expr X = make_symbol(ctx, x);
    // Shared per lambda: the Taylor coefficients; per (lambda, m): x^s * Q.
    std::map<std::pair<Rational, Rational>, std::pair<std::vector<ComplexQ>, std::size_t>> taylor_cache;
    std::map<std::tuple<Rational, Rational, long>, std::vector<ComplexQ>> trial_cache;
    std::vector<Expr> parts;
    for (const Expr& t : terms) {
        const std::optional<ForcingTerm> term = read_forcing_term(ctx, t, x);
        if (!term) return std::nullopt;
        for (const auto& [beta, gamma] : term->waves) {
            if (beta.is_negative()) continue;  // the conjugate of the term at -beta
            // Re(g * exp(i beta x)) is the term at beta together with its conjugate.
            const ComplexQ g = beta.is_zero() ? ComplexQ{gamma.re, Rational(0)} : gamma * Rational(2);
            if (g.is_zero()) continue;
            const std::pair<Rational, Rational> lambda{term->rate, beta};
            auto tc = taylor_cache.find(lambda);
            if (tc == taylor_cache.end()) {
                std::vector<ComplexQ> taylor = taylor_coefficients_at(coeffs, ComplexQ{lambda.first, lambda.second});
                const std::size_t s = leading_zero_count(taylor);
                tc = taylor_cache.emplace(lambda, std::make_pair(std::move(taylor), s)).first;
            }
            const std::tuple<Rational, Rational, long> key{term->rate, beta, term->degree};
            auto trial = trial_cache.find(key);
            if (trial == trial_cache.end())
                trial = trial_cache.emplace(key, trial_polynomial(tc->second.first, tc->second.second, term->degree))
                            .first;
            // g * x^s * Q = U + i V; the real part of (U + i V) e^{i beta x} is U cos - V sin.
            const std::size_t s = tc->second.second;
            std::vector<Rational> U(s + trial->second.size()), V(s + trial->second.size());
            for (std::size_t k = 0; k < trial->second.size(); ++k) {
                const ComplexQ c = g * trial->second[k];
                U[k + s] = c.re;
                V[k + s] = c.im;
            }
            std::vector<Expr> factors = term->coefficient;
            if (!term->rate.is_zero())
                factors.push_back(make_function_call(ctx, fn::exp, {make_mul(ctx, {make_number_node(ctx, term->rate), X})}));
            Expr wave;
            if (beta.is_zero()) {
                wave = polynomial_expr(ctx, U, X);
            } else {
                const Expr bx = make_mul(ctx, {make_number_node(ctx, beta), X});
                wave = make_add(ctx, {make_mul(ctx, {polynomial_expr(ctx, U, X), make_function_call(ctx, fn::cos, {bx})}),
                                      make_mul(ctx, {make_small_integer(ctx, -1), polynomial_expr(ctx, V, X),
                                                     make_function_call(ctx, fn::sin, {bx})})});
            }
            factors.push_back(wave);
            parts.push_back(make_mul(ctx, std::move(factors)));
        }
    }
    return sum_of_terms(ctx, std::move(parts));
}

}  // namespace tovalix

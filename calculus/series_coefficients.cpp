// Taylor coefficients of an expression by truncated power-series arithmetic over its tree.
//
// A series is the list of its known coefficients in t = var - point; its
// length is its precision (O(t^length) follows). Sums keep the shorter
// precision, products the precision their valuations allow, quotients first
// cancel the common power of t. Sums and products of quotients stay
// quotients until a function needs their value, so poles that cancel in a
// sum (coth(x) - 1/x) are never divided out alone. The elementary functions of a series u =
// u0 + v (v(0) = 0) come from their differential equations, solved term by
// term (Brent and Kung, "Fast algorithms for manipulating formal power
// series", 1978, the O(n^2) recurrences):
//   exp:   w' = v' w                   sin/cos: S' = v' C, C' = -v' S
//   log:   log(u0) + ∫ u'/u            (1 + v)^r: (1 + v) w' = r v' w
//   atan, asin, acos, asinh, acosh, atanh, acot, acoth: value at u0 + ∫ of
//   their derivatives' series.
// Any other function g of one argument is expanded through its own
// derivatives at u0 and composed with v by Horner's rule.
//
// Coefficients are exact: rationals while they stay rational (no node is
// built in the hot loops), otherwise expressions kept expanded and collected,
// so symbolic coefficients do not nest deeper at every step.
#include "calculus/series_coefficients.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "calculus/differentiate.h"
#include "calculus/series_expand.h"
#include "expr/builders.h"
#include "expr/depth_guard.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "numeric/numeric_eval.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/sign_evaluation.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// Term limit of the expansion that keeps symbolic coefficients collected.
constexpr std::size_t kCoefficientTermLimit = 10000;
// How many coefficients a quotient may need beyond the order before a
// denominator that stays zero is taken for a zero function.
constexpr std::size_t kMaxExtraPrecision = 64;
// Precision of the numeric check that a constant coefficient is finite and real.
constexpr std::size_t kCheckBits = 64;

[[noreturn]] void not_analytic() { throw Error(ErrorCode::kDomainError, kNotAnalyticMessage); }

// Raised inside the walk when a quotient meets a denominator whose known
// coefficients are all zero: the caller retries with more precision.
struct NeedMorePrecision {};
// Raised when the tree holds a shape this arithmetic does not cover.
struct NotCovered {};

// A coefficient: the rational q while e is empty, else the expression e.
struct Coef {
    Rational q;
    Expr e;
    bool exact() const { return !e; }
};

class CoefOps {
public:
    explicit CoefOps(Context& ctx) : ctx_(ctx) {}

    Context& ctx() { return ctx_; }

    static Coef num(const Rational& q) { return Coef{q, Expr()}; }

    Coef from_expr(const Expr& e) {
        if (e.is_number()) return num(expr_numeric_value(e));
        return Coef{Rational(0), e};
    }

    Expr to_expr(const Coef& c) { return c.exact() ? make_number_node(ctx_, c.q) : c.e; }

    // Expanded, collected and simplified; a number comes back as a rational.
    Coef normalise(const Expr& e) {
        if (e.is_number()) return num(expr_numeric_value(e));
        Expr s = canonical_simplify(ctx_, expand_and_collect(ctx_, e, kCoefficientTermLimit));
        return from_expr(s);
    }

    Coef simplified(const Expr& e) { return from_expr(canonical_simplify(ctx_, e)); }

    bool is_zero(const Coef& c) const { return c.exact() && c.q.is_zero(); }

    Coef add(const Coef& a, const Coef& b) {
        if (a.exact() && b.exact()) return num(a.q + b.q);
        if (is_zero(a)) return b;
        if (is_zero(b)) return a;
        return normalise(make_add(ctx_, {to_expr(a), to_expr(b)}));
    }

    Coef neg(const Coef& a) { return scale(a, Rational(-1)); }

    Coef sub(const Coef& a, const Coef& b) { return add(a, neg(b)); }

    Coef scale(const Coef& a, const Rational& r) {
        if (a.exact()) return num(a.q * r);
        if (r.is_zero()) return num(Rational(0));
        if (r == Rational(1)) return a;
        return normalise(make_mul(ctx_, {make_number_node(ctx_, r), a.e}));
    }

    Coef mul(const Coef& a, const Coef& b) {
        if (a.exact() && b.exact()) return num(a.q * b.q);
        if (is_zero(a) || is_zero(b)) return num(Rational(0));
        if (a.exact()) return scale(b, a.q);
        if (b.exact()) return scale(a, b.q);
        return normalise(make_mul(ctx_, {a.e, b.e}));
    }

    // b must be nonzero.
    Coef div(const Coef& a, const Coef& b) {
        if (b.exact()) return scale(a, Rational(1) / b.q);
        if (is_zero(a)) return a;
        return normalise(make_mul(ctx_, {to_expr(a), make_pow(ctx_, b.e, make_small_integer(ctx_, -1))}));
    }

    // Sum of products, accumulated in rationals as long as both sides are.
    struct Accumulator {
        Rational q;
        std::vector<Expr> terms;
    };
    void accumulate(Accumulator& acc, const Coef& a, const Coef& b) {
        if (a.exact() && b.exact()) {
            if (!a.q.is_zero() && !b.q.is_zero()) acc.q += a.q * b.q;
            return;
        }
        if (is_zero(a) || is_zero(b)) return;
        acc.terms.push_back(make_mul(ctx_, {to_expr(a), to_expr(b)}));
    }
    Coef total(Accumulator& acc) {
        if (acc.terms.empty()) return num(acc.q);
        if (!acc.q.is_zero()) acc.terms.push_back(make_number_node(ctx_, acc.q));
        return normalise(make_add(ctx_, std::move(acc.terms)));
    }

    // Whether a coefficient vanishes: exactly for rationals, by the
    // simplified form for expressions with symbols, and numerically for
    // constants (an undecided sign counts as zero: a quotient or a logarithm
    // there is refused instead of guessed).
    bool vanishes(const Coef& c) {
        if (c.exact()) return c.q.is_zero();
        if (!is_constant_expression(c.e)) return false;
        ConstantSign s = constant_sign(c.e, ctx_.limits().max_depth);
        if (s.status == ConstantValueStatus::not_real) not_analytic();
        return !s.sign || *s.sign == 0;
    }

    // -1, 0 or +1 when the sign is known (numbers and constants), else no value.
    std::optional<int> sign(const Coef& c) {
        if (c.exact()) return c.q.sign();
        if (!is_constant_expression(c.e)) return std::nullopt;
        ConstantSign s = constant_sign(c.e, ctx_.limits().max_depth);
        if (s.status == ConstantValueStatus::not_real) not_analytic();
        return s.sign;
    }

private:
    Context& ctx_;
};

using Series = std::vector<Coef>;

class SeriesWalk {
public:
    SeriesWalk(Context& ctx, const std::string& var, const Rational& point, std::size_t n)
        : ops_(ctx), ctx_(ctx), var_(var), point_(point), n_(n) {}

    Series run(const Expr& f) { return series_of(f); }

private:
    // ---- arithmetic on series -------------------------------------------

    Series constant(const Coef& c) const {
        Series s(n_, CoefOps::num(Rational(0)));
        s[0] = c;
        return s;
    }

    std::size_t valuation(const Series& s) const {
        std::size_t v = 0;
        while (v < s.size() && ops_.is_zero(s[v])) ++v;
        return v;
    }

    Series add(const Series& a, const Series& b) {
        const std::size_t m = std::min(a.size(), b.size());
        Series r;
        r.reserve(m);
        for (std::size_t k = 0; k < m; ++k) r.push_back(ops_.add(a[k], b[k]));
        return r;
    }

    Series mul(const Series& a, const Series& b) {
        const std::size_t va = valuation(a), vb = valuation(b);
        const std::size_t m = std::min({n_, a.size() + vb, b.size() + va});
        Series r;
        r.reserve(m);
        for (std::size_t k = 0; k < m; ++k) {
            check_wall_clock_limit_now();
            CoefOps::Accumulator acc;
            for (std::size_t i = va; i + vb <= k; ++i) ops_.accumulate(acc, a[i], b[k - i]);
            r.push_back(ops_.total(acc));
        }
        return r;
    }

    // The leading power of t cancelled from both, then the quotient of
    // series whose divisor starts with a nonzero coefficient.
    Series div(const Series& a, const Series& b) {
        std::size_t vb = 0;
        while (vb < b.size() && ops_.vanishes(b[vb])) ++vb;
        if (vb == b.size()) throw NeedMorePrecision{};
        const std::size_t va = valuation(a);
        if (va < vb) {
            if (va < a.size()) {
                // Confirm the lower term really is there before calling it a pole.
                bool genuine = false;
                for (std::size_t k = va; k < vb && k < a.size() && !genuine; ++k) genuine = !ops_.vanishes(a[k]);
                if (genuine) not_analytic();
            }
            if (a.size() <= vb) throw NeedMorePrecision{};
        }
        const std::size_t m = std::min(a.size(), b.size()) - vb;
        const Coef& b0 = b[vb];
        Series q;
        q.reserve(m);
        for (std::size_t k = 0; k < m; ++k) {
            check_wall_clock_limit_now();
            CoefOps::Accumulator acc;
            for (std::size_t j = 1; j <= k; ++j) ops_.accumulate(acc, b[vb + j], q[k - j]);
            Coef s = ops_.total(acc);
            q.push_back(ops_.div(ops_.sub(a[vb + k], s), b0));
        }
        return q;
    }

    Series derivative(const Series& s) {
        Series r;
        if (s.size() <= 1) return r;
        r.reserve(s.size() - 1);
        for (std::size_t k = 1; k < s.size(); ++k) r.push_back(ops_.scale(s[k], Rational(static_cast<long>(k))));
        return r;
    }

    Series integral(const Series& s, const Coef& c0) {
        Series r;
        r.reserve(s.size() + 1);
        r.push_back(c0);
        for (std::size_t k = 0; k < s.size() && r.size() < n_; ++k)
            r.push_back(ops_.scale(s[k], Rational(1, static_cast<long>(k + 1))));
        return r;
    }

    // ---- functions of a series ------------------------------------------

    // The recurrences below do k operations at step k on exact coefficients
    // that grow with k (thousands of digits at order 3000): every step reads
    // the clock, as 1024 steps may take minutes.

    // exp(v) for v(0) = 0.
    Series exp_of(const Series& v) {
        Series w;
        w.reserve(v.size());
        w.push_back(CoefOps::num(Rational(1)));
        for (std::size_t k = 1; k < v.size(); ++k) {
            check_wall_clock_limit_now();
            CoefOps::Accumulator acc;
            for (std::size_t j = 1; j <= k; ++j)
                ops_.accumulate(acc, ops_.scale(v[j], Rational(static_cast<long>(j))), w[k - j]);
            w.push_back(ops_.scale(ops_.total(acc), Rational(1, static_cast<long>(k))));
        }
        return w;
    }

    // (sin(v), cos(v)) for v(0) = 0, or (sinh(v), cosh(v)) when hyperbolic.
    std::pair<Series, Series> sin_cos_of(const Series& v, bool hyperbolic) {
        Series s{CoefOps::num(Rational(0))}, c{CoefOps::num(Rational(1))};
        for (std::size_t k = 1; k < v.size(); ++k) {
            check_wall_clock_limit_now();
            CoefOps::Accumulator as, ac;
            for (std::size_t j = 1; j <= k; ++j) {
                const Coef jv = ops_.scale(v[j], Rational(static_cast<long>(j)));
                ops_.accumulate(as, jv, c[k - j]);
                ops_.accumulate(ac, jv, s[k - j]);
            }
            const Rational inv_k(1, static_cast<long>(k));
            s.push_back(ops_.scale(ops_.total(as), inv_k));
            c.push_back(ops_.scale(ops_.total(ac), hyperbolic ? inv_k : -inv_k));
        }
        return {std::move(s), std::move(c)};
    }

    // (1 + v)^r for v(0) = 0.
    Series binomial_of(const Series& v, const Coef& r) {
        Series w{CoefOps::num(Rational(1))};
        w.reserve(v.size());
        for (std::size_t k = 1; k < v.size(); ++k) {
            check_wall_clock_limit_now();
            CoefOps::Accumulator acc;
            for (std::size_t j = 1; j <= k; ++j) {
                // (r·j - (k - j))·v_j
                const Coef factor = ops_.sub(ops_.scale(r, Rational(static_cast<long>(j))),
                                             CoefOps::num(Rational(static_cast<long>(k - j))));
                ops_.accumulate(acc, ops_.mul(factor, v[j]), w[k - j]);
            }
            w.push_back(ops_.scale(ops_.total(acc), Rational(1, static_cast<long>(k))));
        }
        return w;
    }

    // u split as u0 + v.
    std::pair<Coef, Series> split(const Series& u) {
        Series v = u;
        const Coef u0 = v.empty() ? CoefOps::num(Rational(0)) : v[0];
        if (!v.empty()) v[0] = CoefOps::num(Rational(0));
        return {u0, std::move(v)};
    }

    Coef call_value(const char* name, const Coef& u0) {
        return ops_.simplified(make_function_call(ctx_, name, {ops_.to_expr(u0)}));
    }

    Series scaled(const Series& s, const Coef& c) {
        Series r;
        r.reserve(s.size());
        for (const Coef& x : s) r.push_back(ops_.mul(x, c));
        return r;
    }

    Series pow_series(const Series& u, const Coef& r, bool integer_exponent, long n) {
        const std::size_t v = valuation(u);
        if (v == u.size()) {
            // Nothing known but zeros: u^r for r > 0 an integer is zero to at
            // least the same precision; anything else needs more.
            if (integer_exponent && n > 0) return Series(std::min(n_, u.size()), CoefOps::num(Rational(0)));
            throw NeedMorePrecision{};
        }
        if (v > 0) {
            // u = t^v·w: only an integer power of t is analytic.
            if (!integer_exponent || n < 0) not_analytic();
            Series w(u.begin() + static_cast<std::ptrdiff_t>(v), u.end());
            Series ww = pow_series(w, r, true, n);
            const std::size_t shift = v * static_cast<std::size_t>(n);
            Series out;
            const std::size_t m = std::min(n_, ww.size() + shift);
            for (std::size_t k = 0; k < m; ++k) out.push_back(k < shift ? CoefOps::num(Rational(0)) : ww[k - shift]);
            return out;
        }
        const Coef& u0 = u[0];
        if (!integer_exponent) {
            const std::optional<int> s = ops_.sign(u0);
            if (s && *s <= 0) not_analytic();  // 0 or a negative base: not real
        }
        Series ratio;
        ratio.reserve(u.size());
        ratio.push_back(CoefOps::num(Rational(0)));
        for (std::size_t k = 1; k < u.size(); ++k) ratio.push_back(ops_.div(u[k], u0));
        const Coef lead = ops_.simplified(make_pow(ctx_, ops_.to_expr(u0), ops_.to_expr(r)));
        return scaled(binomial_of(ratio, r), lead);
    }

    Series log_series(const Series& u) {
        auto [u0, v] = split(u);
        const std::optional<int> s = ops_.sign(u0);
        if (ops_.is_zero(u0) || (s && *s <= 0)) not_analytic();
        return integral(div(derivative(u), u), call_value(fn::log, u0));
    }

    // value at u0 + ∫ u'·d(u) for an inverse function with derivative d.
    Series inverse_function(const char* name, const Series& u, const Series& d) {
        return integral(mul(derivative(u), d), call_value(name, u[0]));
    }

    Series one_plus_square(const Series& u, long sign_one, long sign_square) {
        Series sq = mul(u, u);
        for (Coef& c : sq) c = ops_.scale(c, Rational(sign_square));
        Series one = constant(CoefOps::num(Rational(sign_one)));
        return add(one, sq);
    }

    Series sqrt_of(const Series& s) { return pow_series(s, CoefOps::num(Rational(1, 2)), false, 0); }

    Series reciprocal(const Series& s) { return div(constant(CoefOps::num(Rational(1))), s); }

    Series function_series(const Expr& e) {
        const std::string& name = e.name();
        if (e.operand_count() != 1) throw NotCovered{};
        const Series u = series_of(e.operand(0));
        if (u.empty()) throw NeedMorePrecision{};
        if (name == fn::exp) {
            auto [u0, v] = split(u);
            return scaled(exp_of(v), call_value(fn::exp, u0));
        }
        if (name == fn::log) return log_series(u);
        if (name == fn::sqrt) return sqrt_of(u);
        const bool trig = name == fn::sin || name == fn::cos || name == fn::tan || name == fn::cot || name == fn::sec ||
                          name == fn::csc;
        const bool hyp = name == fn::sinh || name == fn::cosh || name == fn::tanh || name == fn::coth || name == fn::sech ||
                         name == fn::csch;
        if (trig || hyp) {
            auto [u0, v] = split(u);
            auto [s, c] = sin_cos_of(v, hyp);
            const Coef s0 = call_value(hyp ? fn::sinh : fn::sin, u0);
            const Coef c0 = call_value(hyp ? fn::cosh : fn::cos, u0);
            // sin(u0 + v) = sin u0 cos v + cos u0 sin v, cos(u0 + v) = cos u0 cos v ∓ sin u0 sin v.
            const Series sin_u = add(scaled(c, s0), scaled(s, c0));
            Series cos_u = add(scaled(c, c0), scaled(s, hyp ? s0 : ops_.neg(s0)));
            const std::string base = hyp ? name.substr(0, name.size() - 1) : name;
            if (base == fn::sin) return sin_u;
            if (base == fn::cos) return cos_u;
            if (base == fn::tan) return div(sin_u, cos_u);
            if (base == fn::cot) return div(cos_u, sin_u);
            if (base == fn::sec) return reciprocal(cos_u);
            return reciprocal(sin_u);  // csc
        }
        if (name == fn::atan) return inverse_function(fn::atan, u, reciprocal(one_plus_square(u, 1, 1)));
        if (name == fn::acot) {
            Series d = reciprocal(one_plus_square(u, 1, 1));
            for (Coef& c : d) c = ops_.neg(c);
            return inverse_function(fn::acot, u, d);
        }
        if (name == fn::atanh || name == fn::acoth) {
            Series d = reciprocal(one_plus_square(u, 1, -1));
            return inverse_function(name.c_str(), u, d);
        }
        if (name == fn::asin || name == fn::acos) {
            Series d = reciprocal(sqrt_of(one_plus_square(u, 1, -1)));
            if (name == fn::acos)
                for (Coef& c : d) c = ops_.neg(c);
            return inverse_function(name.c_str(), u, d);
        }
        if (name == fn::asinh) return inverse_function(fn::asinh, u, reciprocal(sqrt_of(one_plus_square(u, 1, 1))));
        if (name == fn::acosh) return inverse_function(fn::acosh, u, reciprocal(sqrt_of(one_plus_square(u, -1, 1))));
        if (name == fn::abs || name == fn::sign || name == fn::Heaviside) {
            const std::optional<int> s = ops_.sign(u[0]);
            if (s && *s == 0) not_analytic();
            if (s && name == fn::abs) return *s > 0 ? u : scaled(u, CoefOps::num(Rational(-1)));
            if (s) return constant(call_value(name.c_str(), u[0]));
        }
        return composed_series(name, u);
    }

    // g(u0 + v) = Σ g^(k)(u0)/k!·v^k, the coefficients from the derivatives
    // of g at u0, summed by Horner's rule.
    Series composed_series(const std::string& name, const Series& u) {
        auto [u0, v] = split(u);
        const std::string y = "__series_arg";
        const Expr at = ops_.to_expr(u0);
        Expr g = make_function_call(ctx_, name, {make_symbol(ctx_, y)});
        std::vector<Coef> gk;
        Rational factorial(1);
        for (std::size_t k = 0; k < v.size(); ++k) {
            check_wall_clock_limit_now();
            if (k > 0) {
                g = collect_derivative_terms(ctx_, differentiate(ctx_, g, y));
                factorial *= Rational(static_cast<long>(k));
            }
            Expr value = canonical_simplify(ctx_, substitute_variable(ctx_, g, y, at));
            require_finite_coefficient(ctx_, value);
            gk.push_back(ops_.scale(ops_.from_expr(value), Rational(1) / factorial));
        }
        Series r = constant(gk.back());
        r.resize(v.size(), CoefOps::num(Rational(0)));
        for (std::size_t k = gk.size() - 1; k-- > 0;) {
            r = mul(r, v);
            r.resize(std::min(r.size(), v.size()), CoefOps::num(Rational(0)));
            r[0] = ops_.add(r[0], gk[k]);
        }
        return r;
    }

    // ---- the walk --------------------------------------------------------

    // A quotient of two series, kept apart until a function needs its value:
    // sums and products of quotients stay quotients, so poles that cancel
    // (coth(x) - 1/x, 1/x - 1/sin(x)) never reach a division on their own.
    struct Fraction {
        Series num;
        std::optional<Series> den;
    };

    Series value_of(const Fraction& q) { return q.den ? div(q.num, *q.den) : q.num; }

    Series series_of(const Expr& e) { return value_of(walk(e)); }

    Fraction walk(const Expr& e) {
        WalkDepthGuard guard(ctx_.limits().max_depth);
        check_wall_clock_limit();
        if (auto it = memo_.find(e.get()); it != memo_.end()) return it->second;
        Fraction r = walk_uncached(e);
        if (r.num.size() > n_) r.num.resize(n_);
        if (r.den && r.den->size() > n_) r.den->resize(n_);
        memo_.emplace(e.get(), r);
        keep_.push_back(e);
        return r;
    }

    Fraction walk_uncached(const Expr& e) {
        if (e.is_symbol() && e.name() == var_) {
            Series s = constant(CoefOps::num(point_));
            if (n_ > 1) s[1] = CoefOps::num(Rational(1));
            return {s, std::nullopt};
        }
        if (is_free_of_variable(e, var_)) return {constant(ops_.from_expr(e)), std::nullopt};
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
            case ExprKind::Symbol: return {constant(ops_.from_expr(e)), std::nullopt};
            case ExprKind::Add: {
                Fraction r = walk(e.operand(0));
                for (std::size_t i = 1; i < e.operand_count(); ++i) r = add_fractions(r, walk(e.operand(i)));
                return r;
            }
            case ExprKind::Mul: return product_fraction(e);
            case ExprKind::Pow: return power_fraction(e.operand(0), e.operand(1));
            case ExprKind::Function: return {function_series(e), std::nullopt};
        }
        throw NotCovered{};
    }

    // a/b + c/d = (a·d + c·b)/(b·d), a missing denominator being 1.
    Fraction add_fractions(const Fraction& p, const Fraction& q) {
        if (!p.den && !q.den) return {add(p.num, q.num), std::nullopt};
        if (!q.den) return {add(p.num, mul(q.num, *p.den)), p.den};
        if (!p.den) return {add(mul(p.num, *q.den), q.num), q.den};
        return {add(mul(p.num, *q.den), mul(q.num, *p.den)), mul(*p.den, *q.den)};
    }

    Fraction multiply_fractions(const Fraction& p, const Fraction& q) {
        std::optional<Series> den = p.den;
        if (q.den) den = den ? mul(*den, *q.den) : *q.den;
        return {mul(p.num, q.num), std::move(den)};
    }

    Fraction inverted(Fraction q) {
        if (!q.den) return {constant(CoefOps::num(Rational(1))), std::move(q.num)};
        return {std::move(*q.den), std::move(q.num)};
    }

    Fraction product_fraction(const Expr& e) {
        std::optional<Fraction> r;
        for (const Expr& f : e.operands()) {
            Fraction q = walk(f);
            r = r ? multiply_fractions(*r, q) : std::move(q);
        }
        return *r;
    }

    Fraction power_fraction(const Expr& base, const Expr& exponent) {
        if (!is_free_of_variable(exponent, var_)) {
            // b^g = exp(g·log b)
            Series l = mul(series_of(exponent), log_series(series_of(base)));
            auto [l0, v] = split(l);
            return {scaled(exp_of(v), ops_.simplified(make_function_call(ctx_, fn::exp, {ops_.to_expr(l0)}))),
                    std::nullopt};
        }
        if (exponent.is_integer() && exponent.integer_value().fits_slong_p()) {
            // Integer powers keep the quotient: numerator and denominator
            // are raised apart, and a negative power swaps them.
            const long n = exponent.integer_value().get_si();
            const long m = n < 0 ? -n : n;
            const Fraction q = walk(base);
            const Coef r = CoefOps::num(Rational(m));
            Fraction p{pow_series(q.num, r, true, m), std::nullopt};
            if (q.den) p.den = pow_series(*q.den, r, true, m);
            return n < 0 ? inverted(std::move(p)) : p;
        }
        if (exponent.is_integer()) throw NotCovered{};
        return {pow_series(series_of(base), ops_.from_expr(exponent), false, 0), std::nullopt};
    }

    CoefOps ops_;
    Context& ctx_;
    const std::string& var_;
    Rational point_;
    std::size_t n_;
    std::unordered_map<const ExprNode*, Fraction> memo_;
    std::vector<Expr> keep_;  // keeps the memo's keys alive
};

}  // namespace

bool is_constant_expression(const Expr& e) {
    for (const std::string& name : free_symbol_names(e))
        if (!is_named_constant(name)) return false;
    return true;
}

void require_finite_coefficient(Context& ctx, const Expr& c) {
    if (c.is_number() || !is_constant_expression(c)) return;
    try {
        RealValue v = evaluate_real_once(c, kCheckBits, ctx.limits().max_depth);
        if (v.kind != RealValue::Kind::value || !v.value.is_finite()) not_analytic();
    } catch (const Error& e) {
        if (e.code() == static_cast<int>(ErrorCode::kDomainError)) throw;
        // The evaluator cannot reach this value: nothing to say about it.
    }
}

std::optional<std::vector<Expr>> series_coefficients(Context& ctx, const Expr& f, const std::string& var,
                                                     const Rational& point, std::size_t order) {
    std::size_t extra = 0;
    for (;;) {
        SeriesWalk walk(ctx, var, point, order + 1 + extra);
        Series s;
        try {
            s = walk.run(f);
        } catch (const NeedMorePrecision&) {
            if (extra >= kMaxExtraPrecision) not_analytic();
            extra = std::min(kMaxExtraPrecision, std::max<std::size_t>(2 * extra, 4));
            continue;
        } catch (const NotCovered&) {
            return std::nullopt;
        }
        if (s.size() < order + 1) {
            if (extra >= kMaxExtraPrecision) not_analytic();
            extra = std::min(kMaxExtraPrecision, extra + (order + 1 - s.size()));
            continue;
        }
        CoefOps ops(ctx);
        std::vector<Expr> out;
        out.reserve(order + 1);
        for (std::size_t k = 0; k <= order; ++k) {
            Expr c = canonical_simplify(ctx, ops.to_expr(s[k]));
            require_finite_coefficient(ctx, c);
            out.push_back(std::move(c));
        }
        return out;
    }
}

}  // namespace tovalix

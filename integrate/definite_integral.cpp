// The definite-integral driver: closed forms, then Newton-Leibniz piece by piece between singular points.
#include "integrate/definite_integral.h"

#include <mpfr.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/error.h"
#include "calculus/limit.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/rewrite_walk.h"
#include "integrate/antiderivative_check.h"
#include "integrate/definite_divergence.h"
#include "integrate/definite_linearity.h"
#include "integrate/definite_matcher.h"
#include "integrate/definite_quadrature.h"
#include "integrate/definite_singular_points.h"
#include "integrate/integrate_basic.h"
#include "integrate/integrate_risch.h"
#include "numeric/numeric_eval.h"
#include "simplify/canonical_simplify.h"
#include "simplify/pipeline.h"
#include "simplify/special/special_passes.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// The variable of one-sided limits, x = p ± 1/s with s -> +inf.
constexpr const char* kSideVariable = "__defint_s";

// Working bits of the numeric confirmation and the relative gap it allows:
// the quadrature settles about 48 bits at this precision.
constexpr std::size_t kConfirmBits = 64;
constexpr long kConfirmToleranceBits = 30;

void rethrow_deadline(const Error& e) {
    if (e.named_code() == ErrorCode::kTimedOut) throw e;
}

// A value of the extended reals: +inf, -inf or a finite expression.
struct Extended {
    int infinite = 0;
    Expr finite;
};

std::optional<Extended> extended_from_limit(const Expr& l) {
    if (!l) return std::nullopt;
    if (const std::optional<int> s = infinity_sign(l)) return Extended{*s, Expr()};
    if (contains_infinity_symbol(l)) return std::nullopt;
    return Extended{0, l};
}

// A numeric constant: its value, or nothing when it holds free symbols or has no finite real value.
std::optional<BigFloat> constant_value(const Expr& e, std::size_t bits) {
    try {
        BigFloat v = evaluate_numeric_bigfloat(e, {}, bits);
        if (!v.is_finite()) return std::nullopt;
        return v;
    } catch (const Error& err) {
        rethrow_deadline(err);
        return std::nullopt;
    }
}

// log(u) -> log(abs(u)) throughout: d/dx log|u| = u'/u wherever u is real and
// nonzero, so the result is the real antiderivative on each side of a zero of u.
Expr real_logarithms(Context& ctx, const Expr& e) {
    auto leaf = [](const Expr& x) -> std::optional<Expr> {
        if (x.is_number() || x.is_symbol()) return x;
        return std::nullopt;
    };
    auto absolute = [](Context& c, const Expr& x) -> std::optional<Expr> {
        if (!is_call(x, fn::log)) return std::nullopt;
        const Expr& u = x.operand(0);
        if (u.is_function() && u.name() == fn::abs) return std::nullopt;
        return make_function_call(c, fn::log, {make_function_call(c, fn::abs, {u})});
    };
    return rewrite_bottom_up(ctx, e, leaf, absolute);
}

class Driver {
public:
    Driver(Context& ctx, const Expr& f, std::string var) : ctx_(ctx), f_(f), var_(std::move(var)) {}

    DefiniteIntegralResult run(const Expr& a, const Expr& b) {
        const LimitPoint lo = integration_bound_point(a), hi = integration_bound_point(b);
        DefiniteIntegralResult r;
        const int order = compare(lo, hi);
        if (order == 0) {
            r.ok = true;
            r.value = make_small_integer(ctx_, 0);
            r.method = "empty range";
            return r;
        }
        if (order > 0) return negated(run_oriented(hi, lo));
        return run_oriented(lo, hi);
    }

private:
    // -1 when lo is below hi, 0 when they are equal, +1 when above; -1 also when
    // the order cannot be decided (symbolic bounds are taken as written).
    int compare(const LimitPoint& lo, const LimitPoint& hi) {
        if (lo.is_infinite() || hi.is_infinite()) {
            if (lo.kind == hi.kind) return 0;
            if (lo.kind == LimitPoint::Kind::plus_infinity || hi.kind == LimitPoint::Kind::minus_infinity) return 1;
            return -1;
        }
        if (lo.value == hi.value) return 0;
        const std::optional<BigFloat> x = constant_value(lo.value, kSingularPointBits);
        const std::optional<BigFloat> y = constant_value(hi.value, kSingularPointBits);
        if (!x || !y) {
            const Expr d = canonical_simplify(ctx_, make_sub(ctx_, hi.value, lo.value));
            return d.is_number() && expr_numeric_value(d) == Rational(0) ? 0 : -1;
        }
        if (*x == *y) return 0;
        return *x < *y ? -1 : 1;
    }

    DefiniteIntegralResult negated(DefiniteIntegralResult r) {
        if (r.ok && r.divergent) {
            r.value = make_signed_infinity(ctx_, infinity_sign(r.value).value_or(1) < 0);
        } else if (r.ok) {
            r.value = canonical_simplify(ctx_, make_neg(ctx_, r.value));
        }
        if (r.principal_value) r.principal_value = canonical_simplify(ctx_, make_neg(ctx_, r.principal_value));
        return r;
    }

    // The canonical form with the special values (Gamma(4) = 6, Gamma(3/2) = sqrt(Pi)/2, Zeta(2) ...) taken.
    Expr tidy(const Expr& e) {
        // Like terms are collected (Pi/2 + Pi/2), nothing is expanded.
        SimplifyOptions options;
        options.expand = false;
        Expr v = simplify_pipeline(ctx_, one_pi(e), options);
        for (int round = 0; round < 3; ++round) {
            const Expr next = simplify_pipeline(ctx_, one_pi(apply_special_passes(ctx_, v)), options);
            if (next == v) break;
            v = next;
        }
        return v;
    }
    // The parser reads "Pi" as a name, the special passes and the limits write
    // the call Pi(): one spelling lets Pi/2 + Pi/2 become Pi.
    Expr one_pi(const Expr& e) {
        auto pi = [this](const Expr& x) -> std::optional<Expr> {
            if (is_pi(x)) return make_pi(ctx_);
            if (x.is_symbol()) return x;
            if (x.is_number()) return x;
            return std::nullopt;
        };
        return rewrite_bottom_up(ctx_, e, pi);
    }

    static Expr bound_expr(Context& ctx, const LimitPoint& p) {
        if (p.kind == LimitPoint::Kind::finite) return p.value;
        const Expr inf = make_symbol(ctx, "infinity");
        return p.kind == LimitPoint::Kind::plus_infinity ? inf : make_mul(ctx, {make_small_integer(ctx, -1), inf});
    }

    // The chain of known forms; then the same families read more widely; then,
    // for f = sum of c_i·g_i with numeric constants c_i (a constant factor taken
    // out, a phase cos(t + phi) expanded), the sum of c_i times the known value
    // of each g_i, when every g_i has one and none diverges.
    std::optional<Expr> known_closed_form(const Expr& a, const Expr& b) {
        if (std::optional<Expr> m = match_known_definite_integral(ctx_, f_, var_, a, b)) return m;
        if (std::optional<Expr> m = match_general_definite_integral(ctx_, f_, var_, a, b)) return m;
        const std::vector<LinearPart> parts = definite_linear_parts(ctx_, f_, var_);
        if (parts.empty()) return std::nullopt;
        std::vector<Expr> terms;
        for (const LinearPart& part : parts) {
            std::optional<Expr> m = match_known_definite_integral(ctx_, part.integrand, var_, a, b);
            if (!m) m = match_general_definite_integral(ctx_, part.integrand, var_, a, b);
            if (!m) return std::nullopt;
            if (divergence_sign(*m)) {
                // One part diverging to +inf: so does c times it, to the side of the sign of c.
                if (parts.size() != 1) return std::nullopt;
                const std::optional<BigFloat> c = constant_value(part.constant, 64);
                if (!c || c->sign() == 0) return std::nullopt;
                return make_signed_infinity(ctx_, c->sign() > 0);
            }
            terms.push_back(make_mul(ctx_, {part.constant, *m}));
        }
        return make_add(ctx_, terms);
    }

    // +1 or -1 for the verdict that the integral diverges to that infinity: the
    // matcher's Symbol "inf" (the host's other spellings of infinity count too)
    // or the marker -inf.
    static std::optional<int> divergence_sign(const Expr& m) {
        if (m.is_symbol() && is_infinity_name(m.name())) return 1;
        return infinity_sign(m);
    }

    // Where nothing gave a value, a divergence proved at the ends of the range
    // still answers: a failure there would hide that no value exists.
    DefiniteIntegralResult run_oriented(const LimitPoint& lo, const LimitPoint& hi) {
        DefiniteIntegralResult r = value_or_verdict(lo, hi);
        if (r.ok || r.divergent || !constant_bounds_ || !numeric_integrand()) return r;
        const std::optional<int> sign = divergence_at_ends(ctx_, f_, var_, lo, hi);
        if (!sign) return r;
        r.divergent = true;
        r.method = "divergent integral (comparison with a power at an end)";
        r.principal_value = Expr();
        if (*sign != 0) {
            r.ok = true;
            r.value = make_signed_infinity(ctx_, *sign > 0);
        }
        return r;
    }

    // f free of symbols other than the variable and the named constants.
    bool numeric_integrand() const {
        std::set<std::string> names = free_symbol_names(f_);
        names.erase(var_);
        std::erase_if(names, [](const std::string& n) { return is_named_constant(n); });
        return names.empty();
    }

    DefiniteIntegralResult value_or_verdict(const LimitPoint& lo, const LimitPoint& hi) {
        DefiniteIntegralResult r;
        constant_bounds_ = (lo.is_infinite() || constant_value(lo.value, 64)) &&
                           (hi.is_infinite() || constant_value(hi.value, 64));
        // 1. Known closed forms.
        if (std::optional<Expr> m = known_closed_form(bound_expr(ctx_, lo), bound_expr(ctx_, hi))) {
            r.antiderivative = f_;
            if (const std::optional<int> sign = divergence_sign(*m)) {
                r.ok = true;
                r.divergent = true;
                r.value = make_signed_infinity(ctx_, *sign > 0);
                r.method = "divergent integral (known form)";
                return r;
            }
            bool settled = false;
            if (!confirmed(*m, lo, hi, {}, settled)) {
                r.method = "the value found disagrees with numeric integration";
                return r;
            }
            r.ok = true;
            r.value = tidy(*m);
            r.method = "known definite integral (special function)";
            return r;
        }
        // 2. Between constant bounds, |u| and sign(u) are ±u and ±1 between the zeros of u.
        if (constant_bounds_ && holds_sign_of_variable(f_)) {
            if (std::optional<DefiniteIntegralResult> split = split_at_sign_changes(lo, hi)) return *split;
        }
        // 3. The antiderivative, which the front door has checked.
        Expr F;
        const BasicIntegrationResult basic = integrate_basic(ctx_, f_, var_);
        if (basic.ok) {
            F = basic.value;
        } else {
            IntegrationResult risch = integrate_risch(ctx_, f_, var_);
            if (risch.ok) {
                F = risch.value;
            } else {
                if (risch.non_elementary) {
                    r.method = "non-elementary: " + risch.method;
                    r.antiderivative = risch.value;
                } else {
                    r.method = "no elementary antiderivative found";
                }
                return r;
            }
        }
        r.antiderivative = F;
        const Expr real_F = real_logarithms(ctx_, F);
        // 4. Singular points, over the range or, between symbolic bounds, over the whole line.
        SingularPoints singular;
        if (constant_bounds_) {
            singular = find_singular_points(ctx_, {f_, real_F}, var_, lo, hi);
        } else {
            singular = find_singular_points(ctx_, {f_, real_F}, var_, LimitPoint::minus_infinity(),
                                            LimitPoint::plus_infinity());
            if (!singular.complete || !singular.interior.empty()) {
                r.method = "the integrand may be singular between the symbolic bounds";
                return r;
            }
        }
        return newton_leibniz(r, real_F, lo, hi, singular);
    }

    // abs or sign of an argument holding the variable, somewhere in e.
    bool holds_sign_of_variable(const Expr& e) const {
        if ((is_call(e, fn::abs) || is_call(e, fn::sign)) && !is_free_of_variable(e.operand(0), var_)) return true;
        for (const Expr& op : e.operands())
            if (holds_sign_of_variable(op)) return true;
        return false;
    }

    // lo, the interior singular points in order, hi; the interior points
    // also as expressions in `splits`, where quadrature divides the interval.
    static std::vector<LimitPoint> interval_ends(const LimitPoint& lo, const LimitPoint& hi,
                                                 const SingularPoints& singular, std::vector<Expr>& splits) {
        std::vector<LimitPoint> ends{lo};
        for (const SingularPoint& p : singular.interior) {
            ends.push_back(LimitPoint::finite(p.point));
            splits.push_back(p.point);
        }
        ends.push_back(hi);
        return ends;
    }

    // The integral as the sum of its pieces between the zeros of the
    // arguments of abs and sign (the singular points of f), each piece with
    // abs(u) -> ±u and sign(u) -> ±1 by the sign of u inside it. Nothing when
    // a zero may have been missed or a piece has no finite value: the
    // integral is then taken whole.
    std::optional<DefiniteIntegralResult> split_at_sign_changes(const LimitPoint& lo, const LimitPoint& hi) {
        const SingularPoints singular = find_singular_points(ctx_, {f_}, var_, lo, hi);
        if (!singular.complete) return std::nullopt;
        std::vector<Expr> splits;
        const std::vector<LimitPoint> ends = interval_ends(lo, hi, singular, splits);
        std::vector<Expr> values;
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
            const std::optional<BigFloat> inside = interior_point(ends[i], ends[i + 1]);
            if (!inside) return std::nullopt;
            const std::optional<Expr> g = without_signs(*inside);
            if (!g) return std::nullopt;
            const DefiniteIntegralResult piece =
                Driver(ctx_, *g, var_).run(bound_expr(ctx_, ends[i]), bound_expr(ctx_, ends[i + 1]));
            if (!piece.ok || piece.divergent) return std::nullopt;
            values.push_back(piece.value);
        }
        values.push_back(make_small_integer(ctx_, 0));
        const Expr value = tidy(make_add(ctx_, values));
        bool settled = false;
        if (!confirmed(value, lo, hi, splits, settled)) return std::nullopt;
        DefiniteIntegralResult r;
        r.ok = true;
        r.value = value;
        r.antiderivative = f_;
        r.method = "Newton-Leibniz, split where the arguments of abs and sign change sign";
        return r;
    }

    // A point strictly inside (a, b): the midpoint, or one unit inside an infinite end.
    std::optional<BigFloat> interior_point(const LimitPoint& a, const LimitPoint& b) {
        const std::size_t bits = kSingularPointBits;
        if (a.is_infinite() && b.is_infinite()) return BigFloat(0L, bits);
        if (a.is_infinite()) {
            std::optional<BigFloat> v = constant_value(b.value, bits);
            if (v) *v = *v - BigFloat(1L, bits);
            return v;
        }
        std::optional<BigFloat> u = constant_value(a.value, bits);
        if (!u) return std::nullopt;
        if (b.is_infinite()) return *u + BigFloat(1L, bits);
        const std::optional<BigFloat> v = constant_value(b.value, bits);
        if (!v) return std::nullopt;
        BigFloat mid = *u + *v;
        mpfr_div_2ui(mid.get(), mid.get(), 1, MPFR_RNDN);
        return mid;
    }

    // f with abs(u) -> s·u and sign(u) -> s, s the sign of u at `at`
    // (innermost first); nothing when some u vanishes there or has no real value.
    std::optional<Expr> without_signs(const BigFloat& at) {
        bool failed = false;
        auto keep = [](const Expr&) -> std::optional<Expr> { return std::nullopt; };
        auto signs = [&](Context& c, const Expr& x) -> std::optional<Expr> {
            const bool abs = is_call(x, fn::abs), sign = is_call(x, fn::sign);
            if ((!abs && !sign) || is_free_of_variable(x.operand(0), var_)) return std::nullopt;
            int s = 0;
            try {
                BigFloatValues values;
                values.emplace(var_, at);
                const BigFloat v = evaluate_numeric_bigfloat(x.operand(0), values, kSingularPointBits);
                if (v.is_finite()) s = v.sign();
            } catch (const Error& e) {
                rethrow_deadline(e);
            }
            if (s == 0) {
                failed = true;
                return std::nullopt;
            }
            const Expr unit = make_small_integer(c, s);
            return sign ? unit : make_mul(c, {unit, x.operand(0)});
        };
        const Expr g = rewrite_bottom_up(ctx_, f_, keep, signs);
        if (failed) return std::nullopt;
        return canonical_simplify(ctx_, g);
    }

    DefiniteIntegralResult newton_leibniz(DefiniteIntegralResult r, const Expr& F, const LimitPoint& lo,
                                          const LimitPoint& hi, const SingularPoints& singular) {
        std::vector<Expr> splits;
        const std::vector<LimitPoint> ends = interval_ends(lo, hi, singular, splits);
        bool used_limits = !splits.empty() || singular.at_lower || singular.at_upper;
        std::vector<Expr> finite_parts;
        int divergence = 0;          // +1 / -1: every divergent piece goes that way so far
        bool unsigned_divergence = false;
        bool divergence_at_ends = false;
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
            const bool lower_singular = i == 0 ? singular.at_lower : true;
            const bool upper_singular = i + 2 == ends.size() ? singular.at_upper : true;
            std::optional<Extended> L = end_value(F, ends[i], +1, lower_singular, used_limits);
            std::optional<Extended> U = end_value(F, ends[i + 1], -1, upper_singular, used_limits);
            if (!L || !U) {
                r.method = "bound evaluation failed (no limit of the antiderivative at an end)";
                return r;
            }
            if (U->infinite == 0 && L->infinite == 0) {
                finite_parts.push_back(canonical_simplify(ctx_, make_sub(ctx_, U->finite, L->finite)));
                continue;
            }
            if ((i == 0 && L->infinite != 0) || (i + 2 == ends.size() && U->infinite != 0)) divergence_at_ends = true;
            int s = 0;
            if (U->infinite != 0 && L->infinite != 0)
                s = U->infinite == -L->infinite ? U->infinite : 0;
            else
                s = U->infinite != 0 ? U->infinite : -L->infinite;
            if (s == 0 || (divergence != 0 && divergence != s)) unsigned_divergence = true;
            divergence = s;
        }
        if (lo.is_infinite() || hi.is_infinite()) used_limits = true;
        if (divergence != 0 || unsigned_divergence) {
            r.divergent = true;
            if (!unsigned_divergence) {
                r.ok = true;
                r.value = make_signed_infinity(ctx_, divergence > 0);
                r.method = "divergent integral";
                return r;
            }
            r.method = "divergent integral";
            if (!divergence_at_ends && !splits.empty()) r.principal_value = principal_value(F, ends);
            return r;
        }
        finite_parts.push_back(make_small_integer(ctx_, 0));
        const Expr value = tidy(make_add(ctx_, finite_parts));
        bool settled = false;
        if (!confirmed(value, lo, hi, splits, settled)) {
            r.method = "the value found disagrees with numeric integration";
            return r;
        }
        if (!singular.complete && !settled) {
            // A missed singular point would make the value wrong, and nothing vouches for it.
            r.method = "singular points not found and no numeric confirmation";
            return r;
        }
        r.ok = true;
        r.value = value;
        r.method = (lo.is_infinite() || hi.is_infinite()) ? "improper integral (via limit)"
                   : used_limits                           ? "Newton-Leibniz (limit-corrected)"
                                                           : "Newton-Leibniz formula";
        return r;
    }

    // F at an end of a piece: the limit at an infinite end, the plain value at
    // a regular finite end (its one-sided limit when that fails), the one-sided
    // limit from `side` (+1: from above) at a singular one.
    std::optional<Extended> end_value(const Expr& F, const LimitPoint& end, int side, bool singular, bool& used_limits) {
        if (end.is_infinite()) {
            used_limits = true;
            return limit_of(F, var_, end);
        }
        if (!singular) {
            if (std::optional<Expr> v = plain_value(F, end.value)) return Extended{0, *v};
        }
        used_limits = true;
        return one_sided_limit(F, end.value, side);
    }

    std::optional<Expr> plain_value(const Expr& F, const Expr& at) {
        try {
            const Expr v = canonical_simplify(ctx_, substitute_variable(ctx_, F, var_, at));
            if (contains_infinity_symbol(v)) return std::nullopt;
            // A constant whose numeric value is not finite is a pole met head on.
            if (constant_bounds_ && free_symbol_names(v).empty() && !constant_value(v, 64)) return std::nullopt;
            return v;
        } catch (const Error& e) {
            rethrow_deadline(e);
            return std::nullopt;
        }
    }

    std::optional<Extended> limit_of(const Expr& F, const std::string& var, const LimitPoint& point) {
        try {
            return extended_from_limit(compute_limit(ctx_, F, var, point));
        } catch (const Error& e) {
            rethrow_deadline(e);
            return std::nullopt;
        }
    }

    // F(p + side/s) as s -> +inf: the side is that of the variable, not of
    // whatever compute_limit reads a two-sided point as.
    std::optional<Extended> one_sided_limit(const Expr& F, const Expr& p, int side) {
        try {
            const Expr s = make_symbol(ctx_, kSideVariable);
            const Expr offset = make_mul(ctx_, {make_small_integer(ctx_, side), make_pow(ctx_, s, make_small_integer(ctx_, -1))});
            const Expr G = canonical_simplify(ctx_, substitute_variable(ctx_, F, var_, make_add(ctx_, {p, offset})));
            if (std::optional<Extended> l = limit_of(G, kSideVariable, LimitPoint::plus_infinity())) return l;
            // x = p + side·t with t -> 0 from above.
            const Expr t = make_mul(ctx_, {make_small_integer(ctx_, side), s});
            const Expr H = canonical_simplify(ctx_, substitute_variable(ctx_, F, var_, make_add(ctx_, {p, t})));
            if (std::optional<Extended> l = limit_of(H, kSideVariable, LimitPoint::finite(make_small_integer(ctx_, 0))))
                return l;
        } catch (const Error& e) {
            rethrow_deadline(e);
        }
        return numeric_divergence(F, p, side);
    }

    // Where no limit is found exactly (at an irrational pole, say): F at
    // p + side·2^-k for k = 16, 32, 64, 128. Steps that keep one sign and do
    // not shrink (c·log and powers of the distance grow so; a convergent F has
    // steps shrinking geometrically) are read as divergence to that sign's
    // infinity. Nothing else is concluded: a finite limit needs an exact value.
    std::optional<Extended> numeric_divergence(const Expr& F, const Expr& p, int side) {
        constexpr std::size_t bits = 512;
        const std::optional<BigFloat> centre = constant_value(p, bits);
        if (!centre) return std::nullopt;
        std::vector<BigFloat> values;
        for (long k : {16L, 32L, 64L, 128L}) {
            BigFloat delta(static_cast<long>(side), bits);
            mpfr_div_2si(delta.get(), delta.get(), k, MPFR_RNDN);
            try {
                BigFloatValues at;
                at.emplace(var_, *centre + delta);
                BigFloat v = evaluate_numeric_bigfloat(F, at, 128);
                if (!v.is_finite()) return std::nullopt;
                values.push_back(std::move(v));
            } catch (const Error& e) {
                rethrow_deadline(e);
                return std::nullopt;
            }
        }
        int sign = 0;
        BigFloat previous_step(0L, 128);
        for (std::size_t i = 1; i < values.size(); ++i) {
            const BigFloat step = values[i] - values[i - 1];
            const int s = step.sign();
            if (s == 0 || (sign != 0 && s != sign)) return std::nullopt;
            sign = s;
            if (i > 1 && abs(step) < abs(previous_step)) return std::nullopt;
            previous_step = step;
        }
        if (abs(previous_step) < BigFloat(1L, 128)) return std::nullopt;
        return Extended{sign, Expr()};
    }

    // lim_{eps->0+} of the integral with (p - eps, p + eps) cut out at every interior point.
    Expr principal_value(const Expr& F, const std::vector<LimitPoint>& ends) {
        try {
            bool unused = false;
            std::optional<Extended> first = end_value(F, ends.front(), +1, false, unused);
            std::optional<Extended> last = end_value(F, ends.back(), -1, false, unused);
            if (!first || !last || first->infinite != 0 || last->infinite != 0) return Expr();
            const Expr s = make_symbol(ctx_, kSideVariable);
            const Expr eps = make_pow(ctx_, s, make_small_integer(ctx_, -1));
            std::vector<Expr> terms;
            for (std::size_t i = 1; i + 1 < ends.size(); ++i) {
                const Expr& p = ends[i].value;
                terms.push_back(substitute_variable(ctx_, F, var_, make_sub(ctx_, p, eps)));
                terms.push_back(make_neg(ctx_, substitute_variable(ctx_, F, var_, make_add(ctx_, {p, eps}))));
            }
            const Expr jumps = canonical_simplify(ctx_, make_add(ctx_, terms));
            std::optional<Extended> l = limit_of(jumps, kSideVariable, LimitPoint::plus_infinity());
            if (!l || l->infinite != 0) return Expr();
            const Expr v = canonical_simplify(ctx_, make_add(ctx_, {last->finite, make_neg(ctx_, first->finite), l->finite}));
            return v;
        } catch (const Error& e) {
            rethrow_deadline(e);
            return Expr();
        }
    }

    // The quadrature's answer, when the integral has constant bounds and the
    // quadrature settles; nothing otherwise.
    std::optional<BigFloat> quadrature(const LimitPoint& lo, const LimitPoint& hi, const std::vector<Expr>& splits) {
        if (!constant_bounds_ || !numeric_integrand()) return std::nullopt;
        return quadrature_double_exponential(ctx_, f_, var_, lo, hi, splits, kConfirmBits);
    }

    // False only when the quadrature settles and differs from value; `settled` says whether it did.
    bool confirmed(const Expr& value, const LimitPoint& lo, const LimitPoint& hi, const std::vector<Expr>& splits,
                   bool& settled) {
        const std::optional<BigFloat> q = quadrature(lo, hi, splits);
        if (!q) return true;
        settled = true;
        const std::optional<BigFloat> v = constant_value(value, kConfirmBits);
        if (!v) return true;
        BigFloat gap = abs(*v - *q);
        BigFloat scale = abs(*q);
        if (scale < BigFloat(1L, kConfirmBits)) scale = BigFloat(1L, kConfirmBits);
        mpfr_div_2si(scale.get(), scale.get(), kConfirmToleranceBits, MPFR_RNDN);
        return gap <= scale;
    }

    Context& ctx_;
    Expr f_;
    std::string var_;
    bool constant_bounds_ = false;
};

}  // namespace

LimitPoint integration_bound_point(const Expr& bound) {
    if (bound.is_symbol() && is_infinity_name(bound.name())) return LimitPoint::plus_infinity();
    if (bound.is_mul() && bound.operands().size() == 2) {
        const Expr& p = bound.operands()[0];
        const Expr& q = bound.operands()[1];
        const auto minus_one = [](const Expr& e) { return e.is_number() && expr_numeric_value(e) == Rational(-1); };
        const auto marker = [](const Expr& e) { return e.is_symbol() && is_infinity_name(e.name()); };
        if ((minus_one(p) && marker(q)) || (minus_one(q) && marker(p))) return LimitPoint::minus_infinity();
    }
    return LimitPoint::finite(bound);
}

DefiniteIntegralResult definite_integral(Context& ctx, const Expr& f, const std::string& var, const Expr& a,
                                         const Expr& b) {
    return Driver(ctx, f, var).run(a, b);
}

}  // namespace tovalix

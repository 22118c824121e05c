// Singular points of integrands and antiderivatives: zeros of denominators, radicands and log arguments, trigonometric poles.
#include "integrate/definite_singular_points.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/text/parser.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/special/expr_to_rational_function.h"
#include "numeric/numeric_eval.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// Periodic points enumerated on one finite range; more are taken as a sign
// that the range is not what the integral is about.
constexpr long kMaxPeriodicPoints = 1000;

// The integral's range in numbers, for enumerating and filtering points.
struct NumericRange {
    LimitPoint lo, hi;
    std::optional<BigFloat> lo_value, hi_value;  // set for finite ends
};

// Collects the points where the walked expressions are singular or non-smooth in var, together
// with a flag that drops to false whenever a set of zeros cannot be listed exactly. Call walk on
// every expression first, then result once: result sorts points_ in place and moves the points
// out. seen_ and points_ are shared across all walked expressions, so a subexpression that appears
// in several of them is searched only once.
class Finder {
public:
    Finder(Context& ctx, std::string var, NumericRange range)
        : ctx_(ctx), var_(std::move(var)), range_(std::move(range)) {}

    // Subtrees free of var contribute nothing, and a subtree already in seen_ was searched before.
    // For a power, the base and exponent are searched first. Then a positive integer exponent
    // keeps the power smooth. Any other exponent (negative, fractional, symbolic) makes the zeros
    // of the base candidates: x^(-1) and x^(1/2) both yield the point 0.
    void walk(const Expr& e) {
        if (is_free_of_variable(e, var_)) return;
        if (!seen_.insert(e).second) return;
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
            case ExprKind::Symbol:
                return;
            case ExprKind::Add:
            case ExprKind::Mul:
                for (const Expr& op : e.operands()) walk(op);
                return;
            case ExprKind::Pow: {
                const Expr& base = e.operands()[0];
                const Expr& exponent = e.operands()[1];
                walk(base);
                walk(exponent);
                if (!is_free_of_variable(exponent, var_)) {
                    // u^v with v varying: defined only where u > 0, singular where u = 0.
                    zeros(base);
                    return;
                }
                if (exponent.is_integer() && expr_numeric_value(exponent) > Rational(0)) return;
                zeros(base);
                return;
            }
            case ExprKind::Function:
                function_node(e);
                return;
        }
    }

    // After sorting, a point matching a finite end within same_value sets at_lower or at_upper
    // instead of being kept. Points outside the range are dropped. Because the list is sorted, a
    // duplicate can only sit next to its twin, so comparing with the last kept point is enough to
    // merge repeats, such as the double root of a zero discriminant.
    SingularPoints result() {
        std::sort(points_.begin(), points_.end(),
                  [](const SingularPoint& p, const SingularPoint& q) { return p.approx < q.approx; });
        SingularPoints out;
        out.complete = complete_;
        for (SingularPoint& p : points_) {
            // The ends are tested before the range filter because a point equal to lo within
            // tolerance may lie numerically just below it and would otherwise be dropped
            // unnoticed.
            if (range_.lo_value && same_value(p.approx, *range_.lo_value)) {
                out.at_lower = true;
                continue;
            }
            if (range_.hi_value && same_value(p.approx, *range_.hi_value)) {
                out.at_upper = true;
                continue;
            }
            // An infinite end has no value, so that side is not filtered.
            if (range_.lo_value && p.approx < *range_.lo_value) continue;
            if (range_.hi_value && p.approx > *range_.hi_value) continue;
            if (!out.interior.empty() && same_value(out.interior.back().approx, p.approx)) continue;
            out.interior.push_back(std::move(p));
        }
        return out;
    }

private:
    // The operands are walked before the call itself is looked at, so points inside the argument
    // are recorded too. A call with several arguments, or with a name not handled below, leaves
    // the search incomplete.
    void function_node(const Expr& e) {
        const std::string& name = e.name();
        for (const Expr& op : e.operands()) walk(op);
        if (e.operands().size() != 1) {
            complete_ = false;
            return;
        }
        const Expr& u = e.operands()[0];
        // One-argument calls in this set are treated as having no singular point of their own;
        // only their arguments are searched.
        static const std::set<std::string> continuous = {
            fn::sin, fn::cos, fn::exp, fn::sinh, fn::cosh, fn::tanh, fn::sech, fn::atan, fn::asinh, fn::Erf, "erf", fn::Erfc,
            "erfc", fn::Erfi, "erfi", fn::Si, fn::Shi, fn::FresnelS, fn::FresnelC, fn::abs};
        if (continuous.count(name)) {
            // abs is continuous, but its derivative is not: a split there costs nothing.
            if (name == fn::abs) zeros(u);
            return;
        }
        // The poles of tan and sec are the zeros of cos(u). The cos call is built so that
        // function_zeros routes it to periodic_zeros.
        if (name == fn::tan || name == fn::sec) {
            zeros(make_function_call(ctx_, fn::cos, {u}));
        } else if (name == fn::cot || name == fn::csc) {
            zeros(make_function_call(ctx_, fn::sin, {u}));
        } else if (name == fn::coth || name == fn::csch) {
            zeros(make_function_call(ctx_, fn::sinh, {u}));
        } else if (name == fn::log || name == fn::sqrt || name == fn::sign || name == fn::Heaviside || name == fn::acot ||
                   name == fn::Ei || name == fn::Ci || name == fn::Chi) {
            zeros(u);
        } else if (name == fn::asin || name == fn::acos || name == fn::atanh || name == fn::acoth || name == fn::acosh) {
            zeros(make_add(ctx_, {u, make_small_integer(ctx_, -1)}));
            zeros(make_add(ctx_, {u, make_small_integer(ctx_, 1)}));
        } else {
            complete_ = false;
        }
    }

    // Records the real zeros of u in the range, or marks the search incomplete.
    void zeros(const Expr& u) {
        if (is_free_of_variable(u, var_)) return;
        switch (u.kind()) {
            case ExprKind::Mul:
                for (const Expr& op : u.operands()) zeros(op);
                return;
            case ExprKind::Pow:
                if (is_free_of_variable(u.operands()[1], var_) && u.operands()[1].is_number() &&
                    expr_numeric_value(u.operands()[1]) > Rational(0))
                    zeros(u.operands()[0]);
                else if (!is_free_of_variable(u.operands()[1], var_))
                    complete_ = false;
                return;  // a negative power has poles, not zeros: the walk finds them
            case ExprKind::Function:
                if (function_zeros(u)) return;
                break;
            case ExprKind::Add:
                if (trigonometric_sum_has_no_zero(u)) return;
                if (exponential_sum_zeros(u)) return;
                break;
            default:
                break;
        }
        if (polynomial_zeros(u)) return;
        complete_ = false;
    }

    // Returns true when the call's zeros were handled. exp, cosh and sech never vanish for real
    // arguments. sqrt, abs, sinh and tanh vanish where their argument does, and log(g) vanishes
    // where g = 1. On false, the caller tries polynomial_zeros.
    bool function_zeros(const Expr& u) {
        const std::string& name = u.name();
        if (u.operands().size() != 1) return false;
        const Expr& g = u.operands()[0];
        if (name == fn::exp || name == fn::cosh || name == fn::sech) return true;
        if (name == fn::sqrt || name == fn::abs) {
            zeros(g);
            return true;
        }
        if (name == fn::sin || name == fn::tan) return periodic_zeros(g, 0);
        if (name == fn::cos || name == fn::cot) return periodic_zeros(g, 1);
        if (name == fn::sinh || name == fn::tanh) {
            zeros(g);
            return true;
        }
        if (name == fn::log) {
            zeros(make_add(ctx_, {g, make_small_integer(ctx_, -1)}));
            return true;
        }
        return false;
    }

    // Zeros of sin(g) (shift 0: g = k·pi) or cos(g) (shift 1: g = (k + 1/2)·pi) for g linear in var.
    bool periodic_zeros(const Expr& g, int shift) {
        // The derivative must be free of var, so g must be affine. offset = g(0) and slope give g
        // = slope·x + offset.
        const Expr slope = canonical_simplify(ctx_, differentiate(ctx_, g, var_));
        if (!is_free_of_variable(slope, var_)) return false;
        const Expr offset = canonical_simplify(ctx_, substitute_variable(ctx_, g, var_, make_small_integer(ctx_, 0)));
        const std::optional<BigFloat> alpha = value_of(slope);
        const std::optional<BigFloat> beta = value_of(offset);
        if (!alpha || !beta || alpha->is_zero()) return false;
        // The function still returns true, so no other method is tried; the incomplete flag alone
        // records the gap.
        if (range_.lo.is_infinite() || range_.hi.is_infinite()) {
            // Infinitely many points: none is missed only if there is no range to speak of.
            complete_ = false;
            return true;
        }
        // k with x_k = ((k + shift/2)·pi - beta)/alpha in [lo, hi].
        const std::size_t bits = kSingularPointBits;
        const BigFloat pi = BigFloat::pi(bits);
        // Maps x to the real index k solving x = x_k. Example: sin(2x) on [0, 3] has alpha 2 and
        // beta 0, so k runs from 0 to 6/pi ≈ 1.91, first = -1 and last = 3. The candidates are
        // -pi/2, 0, pi/2, pi and 3pi/2. result then keeps pi/2, flags 0 as at_lower, and drops the
        // rest.
        auto index_at = [&](const BigFloat& x) { return ((*alpha * x + *beta) / pi).to_double() - shift * 0.5; };
        double k1 = index_at(*range_.lo_value), k2 = index_at(*range_.hi_value);
        if (k1 > k2) std::swap(k1, k2);
        // One extra index on each side covers rounding in the double estimate; result removes the
        // extras that fall outside the range.
        const long first = static_cast<long>(std::floor(k1)) - 1, last = static_cast<long>(std::ceil(k2)) + 1;
        if (last - first > kMaxPeriodicPoints) {
            complete_ = false;
            return true;
        }
        const Expr pi_expr = parse_expression(ctx_, fn::Pi);
        for (long k = first; k <= last; ++k) {
            // Each point is built exactly as ((2k + shift)/2·pi - offset)/slope, so the caller
            // gets an exact expression and not only its numeric value.
            const Expr angle =
                make_mul(ctx_, {make_number_node(ctx_, Rational(2 * k + shift, 2)), pi_expr});
            const Expr x = canonical_simplify(
                ctx_, make_mul(ctx_, {make_sub(ctx_, angle, offset), make_pow(ctx_, slope, make_small_integer(ctx_, -1))}));
            add_point(x);
        }
        return true;
    }

    // u read as c0 + c1·h(g): c0 and c1 free of var, h a call of one argument
    // named in `names` (nothing otherwise).
    struct ConstantPlusCall {
        Expr constant_part, amplitude, argument;
    };
    // Only the operands of u are scanned, so u is expected to be a sum. At most one term may
    // depend on var, either as a bare call or as a product of var-free factors and a single call.
    // For example, 3 - 2·exp(x) gives constant 3, amplitude -2 and argument x. A second
    // var-dependent term, or a var-dependent factor that is not such a call, gives nothing.
    std::optional<ConstantPlusCall> constant_plus_call(const Expr& u, std::initializer_list<std::string_view> names) {
        const auto is_call = [&](const Expr& t) {
            if (!t.is_function() || t.operands().size() != 1) return false;
            for (std::string_view n : names)
                if (t.name() == n) return true;
            return false;
        };
        Expr constant_part = make_small_integer(ctx_, 0);
        std::optional<Expr> amplitude, argument;
        for (const Expr& term : u.operands()) {
            if (is_free_of_variable(term, var_)) {
                constant_part = make_add(ctx_, {constant_part, term});
                continue;
            }
            if (amplitude) return std::nullopt;
            Expr coefficient = make_small_integer(ctx_, 1);
            if (is_call(term)) {
                argument = term.operands()[0];
            } else if (term.is_mul()) {
                for (const Expr& op : term.operands()) {
                    if (is_free_of_variable(op, var_)) {
                        coefficient = make_mul(ctx_, {coefficient, op});
                    } else if (is_call(op) && !argument) {
                        argument = op.operands()[0];
                    } else {
                        return std::nullopt;
                    }
                }
            }
            if (!argument) return std::nullopt;
            amplitude = coefficient;
        }
        if (!amplitude) return std::nullopt;
        return ConstantPlusCall{constant_part, *amplitude, *argument};
    }

    // c0 + c1·exp(g), constants c0 and c1, g linear in var: exp(g) = -c0/c1 has
    // the one root g = log(-c0/c1) when -c0/c1 > 0, and none otherwise.
    bool exponential_sum_zeros(const Expr& u) {
        const std::optional<ConstantPlusCall> parts = constant_plus_call(u, {fn::exp});
        if (!parts) return false;
        const Expr& constant_part = parts->constant_part;
        const Expr& amplitude = parts->amplitude;
        const Expr& exponent = parts->argument;
        const Expr slope = canonical_simplify(ctx_, differentiate(ctx_, exponent, var_));
        if (!is_free_of_variable(slope, var_)) return false;
        const Expr offset =
            canonical_simplify(ctx_, substitute_variable(ctx_, exponent, var_, make_small_integer(ctx_, 0)));
        const Expr ratio = canonical_simplify(
            ctx_, make_neg(ctx_, make_mul(ctx_, {constant_part, make_pow(ctx_, amplitude, make_small_integer(ctx_, -1))})));
        const std::optional<BigFloat> alpha = value_of(slope);
        const std::optional<BigFloat> r = value_of(ratio);
        if (!alpha || alpha->is_zero() || !r || !value_of(offset)) return false;
        if (r->sign() <= 0) return true;
        add_point(canonical_simplify(
            ctx_, make_mul(ctx_, {make_sub(ctx_, make_function_call(ctx_, fn::log, {ratio}), offset),
                                  make_pow(ctx_, slope, make_small_integer(ctx_, -1))})));
        return true;
    }

    // c0 + c1·cos(g) or c0 + c1·sin(g), constants c0 and c1 with |c0| > |c1|.
    bool trigonometric_sum_has_no_zero(const Expr& u) {
        const std::optional<ConstantPlusCall> parts = constant_plus_call(u, {fn::sin, fn::cos});
        if (!parts) return false;
        const std::optional<BigFloat> c0 = value_of(parts->constant_part);
        const std::optional<BigFloat> c1 = value_of(parts->amplitude);
        if (!c0 || !c1) return false;
        BigFloat gap = abs(*c0) - abs(*c1);
        BigFloat margin = abs(*c0);
        mpfr_div_2si(margin.get(), margin.get(), 100, MPFR_RNDN);
        return gap > margin;
    }

    // Zeros of a rational function's numerator: exact for linear and quadratic
    // factors over Q; a higher factor with a real root in the range leaves the
    // search incomplete.
    bool polynomial_zeros(const Expr& u) {
        // Only the numerator's zeros are counted. A conversion error other than a timeout, or no
        // conversion at all, returns false. A zero numerator returns true with no points. c is the
        // dense coefficient list of a factor, indexed by its exponent of var. Example: the factor
        // x^2 - 2 gives c = [-2, 0, 1] and disc = 8, so the roots are (0 ± sqrt(8))/2 = ±sqrt(2).
        std::optional<RationalFunction> rf;
        try {
            rf = expr_to_rational_function(ctx_, u, var_);
        } catch (const Error& e) {
            if (e.named_code() == ErrorCode::kTimedOut) throw;
            return false;
        }
        if (!rf) return false;
        const Poly<Rational>& num = rf->numerator();
        if (num.terms.empty()) return true;
        for (const Poly<Rational>& factor : factor_univariate(num)) {
            std::vector<Rational> c(total_degree(factor) + 1, Rational(0));
            for (const PolyTerm<Rational>& t : factor.terms) c[t.monomial.exponent(0)] = t.coefficient;
            const std::size_t degree = c.size() - 1;
            if (degree == 0) continue;
            if (degree == 1) {
                add_point(make_number_node(ctx_, -c[0] / c[1]));
            } else if (degree == 2) {
                const Rational disc = c[1] * c[1] - Rational(4) * c[2] * c[0];
                if (disc < Rational(0)) continue;
                const Expr root = make_function_call(ctx_, fn::sqrt, {make_number_node(ctx_, disc)});
                for (long s : {-1L, 1L}) {
                    // (-c1 + s·sqrt(disc)) / (2·c2)
                    add_point(canonical_simplify(
                        ctx_, make_mul(ctx_, {make_number_node(ctx_, Rational(1) / (Rational(2) * c[2])),
                                              make_add(ctx_, {make_number_node(ctx_, -c[1]),
                                                              make_mul(ctx_, {make_small_integer(ctx_, s), root})})})));
                }
            } else if (has_root_in_range(c)) {
                complete_ = false;
            }
        }
        return true;
    }

    // Whether the polynomial with coefficients c (lowest first) may vanish in
    // the range: a sign change or a value near zero on a fine sampling, or an
    // infinite range. Only used to decide that a root cannot be missed, so
    // errs on the side of yes.
    bool has_root_in_range(const std::vector<Rational>& c) {
        if (!range_.lo_value || !range_.hi_value) return true;
        // Cauchy's bound: no root where |x| > 1 + max |c_i/c_n|.
        double lo = range_.lo_value->to_double(), hi = range_.hi_value->to_double();
        const int n = 4096;
        double previous = 0.0;
        double scale = 0.0;
        for (const Rational& r : c) scale = std::max(scale, std::fabs(r.to_double()));
        for (int i = 0; i <= n; ++i) {
            const double x = lo + (hi - lo) * i / n;
            double v = 0.0;
            for (std::size_t k = c.size(); k-- > 0;) v = v * x + c[k].to_double();
            if (std::fabs(v) <= 1e-6 * scale * std::max(1.0, std::pow(std::fabs(x), static_cast<double>(c.size() - 1))))
                return true;
            if (i > 0 && ((v < 0) != (previous < 0))) return true;
            previous = v;
        }
        return false;
    }

    // A point whose value cannot be evaluated marks the search incomplete rather than being
    // dropped. Each point keeps its exact expression and its approximation.
    void add_point(const Expr& x) {
        const std::optional<BigFloat> v = value_of(x);
        if (!v) {
            complete_ = false;
            return;
        }
        points_.push_back(SingularPoint{x, *v});
    }

    // Failures and non-finite values give nothing. A timeout is rethrown so that the deadline
    // still ends the command.
    std::optional<BigFloat> value_of(const Expr& e) {
        try {
            BigFloat v = evaluate_numeric_bigfloat(e, {}, kSingularPointBits);
            if (!v.is_finite()) return std::nullopt;
            return v;
        } catch (const Error& err) {
            if (err.named_code() == ErrorCode::kTimedOut) throw;
            return std::nullopt;
        }
    }

    // Relative comparison: equal when |a - b| ≤ max(|a|, |b|)·2^-(kSingularPointBits - 16). When
    // both are zero, only an exact difference of zero counts, so 0 never matches a tiny nonzero
    // value.
    static bool same_value(const BigFloat& a, const BigFloat& b) {
        BigFloat d = abs(a - b);
        BigFloat m = abs(a);
        if (abs(b) > m) m = abs(b);
        if (m.is_zero()) return d.is_zero();
        mpfr_div_2si(m.get(), m.get(), static_cast<long>(kSingularPointBits) - 16, MPFR_RNDN);
        return d <= m;
    }

    Context& ctx_;
    std::string var_;
    NumericRange range_;
    bool complete_ = true;
    std::vector<SingularPoint> points_;
    std::unordered_set<Expr> seen_;
};

}  // namespace

// The finite ends are evaluated first. Any failure there, or during the walk, other than a
// timeout, returns no points with complete set to false. All expressions share one Finder, so
// duplicates across them are merged.
SingularPoints find_singular_points(Context& ctx, const std::vector<Expr>& exprs, const std::string& var,
                                    const LimitPoint& lo, const LimitPoint& hi) {
    NumericRange range{lo, hi, std::nullopt, std::nullopt};
    try {
        if (!lo.is_infinite()) range.lo_value = evaluate_numeric_bigfloat(lo.value, {}, kSingularPointBits);
        if (!hi.is_infinite()) range.hi_value = evaluate_numeric_bigfloat(hi.value, {}, kSingularPointBits);
    } catch (const Error& e) {
        if (e.named_code() == ErrorCode::kTimedOut) throw;
        SingularPoints none;
        none.complete = false;
        return none;
    }
    Finder finder(ctx, var, std::move(range));
    try {
        for (const Expr& e : exprs) finder.walk(e);
    } catch (const Error& e) {
        if (e.named_code() == ErrorCode::kTimedOut) throw;
        SingularPoints none;
        none.complete = false;
        return none;
    }
    return finder.result();
}

}  // namespace tovalix

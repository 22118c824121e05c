// Double-exponential quadrature in MPFR: tanh-sinh on folded finite pieces, exp-sinh on half-lines.
#include "integrate/definite_quadrature.h"

#include <mpfr.h>

#include <cmath>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "simplify/canonical_simplify.h"
#include "numeric/numeric_eval.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

constexpr const char* kQuadratureVariable = "__quad_t";

// Beyond |tau| = 8 a tanh-sinh node lies within e^-2300 of its end and an
// exp-sinh node beyond e^2300: a sum still growing there belongs to an
// integrand that decays too slowly (or not at all) for the rule.
constexpr double kMaxAbscissa = 8.0;

enum class Rule { tanh_sinh, exp_sinh };

// One integral from 0 of g(t): over [0, h] (tanh-sinh) or [0, inf) (exp-sinh).
class DoubleExponentialSum {
public:
    DoubleExponentialSum(const Expr& g, Rule rule, BigFloat h, std::size_t bits)
        : g_(g), rule_(rule), h_(std::move(h)), bits_(bits), wp_(bits + 24) {}

    std::optional<BigFloat> integrate() {
        // Far enough out that the nodes reach 2^-2wp from the singular end:
        // pi/2 e^tau ~ 2 wp log 2.
        const double nominal = std::log(4.0 * static_cast<double>(wp_) * std::log(2.0) / M_PI) + 0.5;
        BigFloat step(0.5, wp_);
        // First level: every node, going out on each side until the terms are negligible.
        BigFloat sum(0L, wp_), l1(0L, wp_);
        if (!add_node(BigFloat(0L, wp_), sum, l1)) return std::nullopt;
        for (int side : {-1, 1}) {
            int negligible = 0;
            long k = 1;
            for (;; ++k) {
                const double tau = 0.5 * static_cast<double>(k);
                if (tau > kMaxAbscissa) return std::nullopt;
                BigFloat term_sum(0L, wp_), term_l1(0L, wp_);
                if (!add_node(BigFloat(static_cast<double>(side) * tau, wp_), term_sum, term_l1)) {
                    // Far out in a tail that has already died away (cos of a huge
                    // argument under a vanishing factor, say) a sample that cannot be
                    // had ends the side; anywhere else it ends the rule.
                    if (negligible >= 2 || near_end_) {
                        --k;
                        break;
                    }
                    return std::nullopt;
                }
                sum += term_sum;
                l1 += term_l1;
                negligible = is_negligible(term_l1, l1) ? negligible + 1 : 0;
                if (tau >= nominal && negligible >= 2) break;
            }
            (side < 0 ? reach_left_ : reach_right_) = k;
        }
        BigFloat previous = sum * step;
        tail_allowed_ = true;
        for (int level = 1; level <= kMaxQuadratureLevels; ++level) {
            // The new nodes of the halved step are the odd multiples of it.
            const long scale = 1L << level;
            for (int side : {-1, 1}) {
                const long reach = (side < 0 ? reach_left_ : reach_right_) * scale;
                for (long k = 1; k <= reach; k += 2) {
                    BigFloat tau(static_cast<double>(side) * static_cast<double>(k), wp_);
                    mpfr_div_2si(tau.get(), tau.get(), level + 1, MPFR_RNDN);
                    if (!add_node(tau, sum, l1)) return std::nullopt;
                }
            }
            BigFloat h_step(0.5, wp_);
            mpfr_div_2si(h_step.get(), h_step.get(), level, MPFR_RNDN);
            BigFloat current = sum * h_step;
            BigFloat scaled_l1 = l1 * h_step;
            if (!current.is_finite()) return std::nullopt;
            BigFloat change = abs(current - previous);
            // Three levels at least: two coarse levels can agree by chance.
            if (level >= 2) {
                BigFloat tolerance = scaled_l1;
                mpfr_div_2si(tolerance.get(), tolerance.get(), static_cast<long>(bits_) - 16, MPFR_RNDN);
                if (change <= tolerance) {
                    current.set_precision(bits_);
                    return current;
                }
            }
            previous = std::move(current);
        }
        return std::nullopt;
    }

private:
    // w(tau)·g(t(tau)) added to sum, its absolute value to l1; false when g has no real value there.
    bool add_node(const BigFloat& tau, BigFloat& sum, BigFloat& l1) {
        BigFloat s(wp_), ch(wp_), t(wp_), w(wp_);
        mpfr_sinh(s.get(), tau.get(), MPFR_RNDN);
        mpfr_cosh(ch.get(), tau.get(), MPFR_RNDN);
        BigFloat half_pi = BigFloat::pi(wp_);
        mpfr_div_2ui(half_pi.get(), half_pi.get(), 1, MPFR_RNDN);
        s *= half_pi;
        if (rule_ == Rule::exp_sinh) {
            // t = e^s, dt = t·(pi/2)·cosh(tau) dtau
            mpfr_exp(t.get(), s.get(), MPFR_RNDN);
            w = t * half_pi * ch;
        } else {
            // t = h/(1 + E) with E = e^(-2s), dt = h·pi·cosh(tau)·E/(1 + E)^2 dtau:
            // t carries its full relative precision as it nears 0.
            BigFloat e_part(wp_);
            mpfr_mul_si(e_part.get(), s.get(), -2, MPFR_RNDN);
            mpfr_exp(e_part.get(), e_part.get(), MPFR_RNDN);
            BigFloat one_plus = e_part + BigFloat(1L, wp_);
            t = h_ / one_plus;
            BigFloat pi = BigFloat::pi(wp_);
            w = h_ * pi * ch * e_part / (one_plus * one_plus);
        }
        if (t.is_zero() || !t.is_finite()) {
            // The node has left the range of exponents: its weight is 0 to any precision.
            return true;
        }
        if (w.is_zero()) return true;
        BigFloat value(wp_);
        try {
            BigFloatValues values;
            values.emplace(kQuadratureVariable, t);
            value = evaluate_numeric_bigfloat(g_, values, wp_);
        } catch (const Error& e) {
            if (e.named_code() == ErrorCode::kTimedOut) throw;
            near_end_ = is_near_end(t);
            return near_end_ && tail_allowed_;
        }
        if (!value.is_finite()) {
            near_end_ = is_near_end(t);
            return near_end_ && tail_allowed_;
        }
        BigFloat term = w * value;
        sum += term;
        l1 += abs(term);
        return true;
    }

    // A node within h·2^-wp of the singular end t = 0: a sample there that the
    // evaluator cannot settle (cancellation in 1 + cos(pi - t), say) stands for
    // a stretch shorter than the precision asks for, and the rule stops short of it.
    bool is_near_end(const BigFloat& t) const {
        BigFloat bound = h_;
        mpfr_div_2si(bound.get(), bound.get(), static_cast<long>(wp_), MPFR_RNDN);
        return t < bound;
    }

    bool is_negligible(const BigFloat& term, const BigFloat& total) const {
        if (term.is_zero()) return true;
        BigFloat bound = total;
        mpfr_div_2si(bound.get(), bound.get(), static_cast<long>(wp_) + 8, MPFR_RNDN);
        return term <= bound;
    }

    Expr g_;
    Rule rule_;
    BigFloat h_;
    std::size_t bits_;
    std::size_t wp_;
    bool near_end_ = false;      // the last failed sample lay near the singular end
    bool tail_allowed_ = false;  // past the first level: samples near the end count as 0
    long reach_left_ = 0;
    long reach_right_ = 0;
};

// f with var replaced by end + sign·t, simplified.
Expr shifted_integrand(Context& ctx, const Expr& f, const std::string& var, const Expr& end, int sign) {
    Expr t = make_symbol(ctx, kQuadratureVariable);
    if (sign < 0) t = make_mul(ctx, {make_small_integer(ctx, -1), t});
    return canonical_simplify(ctx, substitute_variable(ctx, f, var, make_add(ctx, {end, t})));
}

std::optional<BigFloat> integrate_piece(Context& ctx, const Expr& f, const std::string& var, const LimitPoint& l,
                                        const LimitPoint& r, std::size_t bits) {
    const std::size_t wp = bits + 24;
    if (!l.is_infinite() && !r.is_infinite()) {
        // Both halves folded onto [0, h]: the ends meet at t = 0.
        const Expr g = canonical_simplify(ctx, make_add(ctx, {shifted_integrand(ctx, f, var, l.value, 1),
                                                              shifted_integrand(ctx, f, var, r.value, -1)}));
        BigFloat h = evaluate_numeric_bigfloat(
            make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), make_sub(ctx, r.value, l.value)}), {}, wp);
        if (!h.is_finite() || h.sign() <= 0) return std::nullopt;
        return DoubleExponentialSum(g, Rule::tanh_sinh, std::move(h), bits).integrate();
    }
    if (!l.is_infinite())
        return DoubleExponentialSum(shifted_integrand(ctx, f, var, l.value, 1), Rule::exp_sinh, BigFloat(1L, wp), bits)
            .integrate();
    if (!r.is_infinite())
        return DoubleExponentialSum(shifted_integrand(ctx, f, var, r.value, -1), Rule::exp_sinh, BigFloat(1L, wp), bits)
            .integrate();
    const Expr zero = make_small_integer(ctx, 0);
    const Expr g = canonical_simplify(
        ctx, make_add(ctx, {shifted_integrand(ctx, f, var, zero, 1), shifted_integrand(ctx, f, var, zero, -1)}));
    return DoubleExponentialSum(g, Rule::exp_sinh, BigFloat(1L, wp), bits).integrate();
}

}  // namespace

std::optional<BigFloat> quadrature_double_exponential(Context& ctx, const Expr& f, const std::string& var,
                                                      const LimitPoint& a, const LimitPoint& b,
                                                      const std::vector<Expr>& splits, std::size_t bits) {
    if (bits > BigFloat::kMaxPrecision) throw Error(ErrorCode::kResourceLimit, "quadrature precision too large");
    std::vector<LimitPoint> ends;
    ends.push_back(a);
    for (const Expr& p : splits) ends.push_back(LimitPoint::finite(p));
    ends.push_back(b);
    BigFloat total(0L, bits + 24);
    try {
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
            std::optional<BigFloat> piece = integrate_piece(ctx, f, var, ends[i], ends[i + 1], bits);
            if (!piece) return std::nullopt;
            total += *piece;
        }
    } catch (const Error& e) {
        // The deadline ends the command; any other failure means no numeric value.
        if (e.named_code() == ErrorCode::kTimedOut) throw;
        return std::nullopt;
    }
    if (!total.is_finite()) return std::nullopt;
    total.set_precision(bits);
    return total;
}

}  // namespace tovalix

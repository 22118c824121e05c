// The Fourier transform over the whole line and its inverse: Gaussians, e^(-a|x|), rational functions
// by partial fractions, constants, sines and cosines in Dirac deltas, with the modulation and
// multiplication-by-x rules; divergent integrals are refused.
#include "transforms/fourier.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "numeric/numeric_eval.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"
#include "poly/monomial.h"
#include "poly/partial_fraction_expansion.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "simplify/canonical_simplify.h"
#include "simplify/closed_form_roots.h"
#include "simplify/expr_to_poly.h"
#include "simplify/pipeline.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/expr_to_rational_function.h"
#include "simplify/substitute.h"
#include "transforms/exponential_polynomial.h"
#include "transforms/transform_support.h"

namespace tovalix {

namespace {

constexpr const char* kImaginaryUnit = "I";
// The half-width of a quadratic factor while the transforms of its powers
// are found by differentiating in it.
constexpr const char* kWidth = "__fourier_beta";

[[noreturn]] void diverges() {
    throw Error(ErrorCode::kDomainError, "no Fourier transform: the integral diverges");
}

// re + I·im with re and im free of I: the imaginary unit is a plain symbol,
// whose powers the simplifier does not reduce, so the two parts are kept
// apart until the answer is written.
struct Spectrum {
    Expr re, im;
};

bool holds_imaginary_unit(const Expr& e) { return free_symbol_names(e).count(kImaginaryUnit) != 0; }

bool holds_call(const Expr& e, const char* name) {
    if (e.is_function() && e.name() == name) return true;
    for (const Expr& op : e.operands())
        if (holds_call(op, name)) return true;
    return false;
}

class ForwardWalk {
public:
    ForwardWalk(Context& ctx, std::string x, std::string w)
        : ctx_(ctx), x_(std::move(x)), w_(std::move(w)), W_(make_symbol(ctx, w_)) {}

    // The transform of one term, nothing when no rule covers it; Error 200
    // when the integral is known to diverge.
    std::optional<Spectrum> term(const Expr& f) {
        const ConstantFactor split = split_constant_factor(ctx_, f, x_);
        Expr c = split.constant;
        bool times_i = false;
        if (holds_imaginary_unit(c)) {
            // c = I·c' with c' free of I.
            c = canonical_simplify(ctx_, make_mul(ctx_, {c, make_pow(ctx_, make_symbol(ctx_, kImaginaryUnit),
                                                                     make_small_integer(ctx_, -1))}));
            if (holds_imaginary_unit(c)) return std::nullopt;
            times_i = true;
        }
        std::optional<Spectrum> s = rest(split.rest);
        if (!s) return std::nullopt;
        Spectrum out{mul(c, s->re), mul(c, s->im)};
        if (times_i) out = Spectrum{neg(out.im), out.re};
        return out;
    }

    // The transform of a sum, term by term; nothing when some term has none.
    std::optional<Spectrum> sum(const Expr& f) {
        const std::vector<Expr> terms = f.is_add() ? std::vector<Expr>(f.operands().begin(), f.operands().end())
                                                   : std::vector<Expr>{f};
        std::vector<Expr> re, im;
        for (const Expr& t : terms) {
            const std::optional<Spectrum> s = term(t);
            if (!s) return std::nullopt;
            re.push_back(s->re);
            im.push_back(s->im);
        }
        return Spectrum{make_add(ctx_, re), make_add(ctx_, im)};
    }

private:
    Expr num(const Rational& q) { return make_number_node(ctx_, q); }
    Expr small(long v) { return make_small_integer(ctx_, v); }
    Expr mul(const Expr& a, const Expr& b) { return make_mul(ctx_, {a, b}); }
    Expr neg(const Expr& a) { return make_neg(ctx_, a); }
    Expr pi() { return make_pi(ctx_); }
    Expr call(const char* name, const Expr& a) { return make_function_call(ctx_, name, {a}); }
    Expr zero() { return small(0); }

    // A factor free of the variable times 1: 2π·δ(w).
    Spectrum delta_at_zero() { return Spectrum{make_mul(ctx_, {small(2), pi(), call(fn::Dirac, W_)}), zero()}; }

    std::optional<Spectrum> rest(const Expr& g) {
        if (g.is_number()) {
            if (!expr_numeric_value(g).is_one()) return std::nullopt;
            return delta_at_zero();
        }
        if (g.is_add()) return sum(g);
        if (std::optional<RationalFunction> r = expr_to_rational_function(ctx_, g, x_)) return rational(*r);
        if (std::optional<Spectrum> s = two_sided(g)) return s;
        if (is_call(g, fn::exp)) return exponential(g.operand(0));
        if (is_call(g, fn::Dirac)) return impulse(g.operand(0));
        if (std::optional<Spectrum> s = modulated(g)) return s;
        if (g.is_mul()) return product(g);
        return std::nullopt;
    }

    // exp(u): the Gaussian exp(-a·x²) and exp(-a·|x|) with a > 0; exp(I·k·x)
    // is 2π·δ(w - k); exp(u) growing at an end (u = c·x² with c >= 0, u =
    // c·|x| with c >= 0, u affine with a real nonzero slope) diverges.
    std::optional<Spectrum> exponential(const Expr& u) {
        if (std::optional<Rational> c = scaled(u, [this](const Expr& e) { return is_square_of_variable(e); })) {
            if (!(*c < Rational(0))) diverges();
            const Rational a = -*c;
            // √(π/a)·e^(-w²/(4a))
            return Spectrum{make_mul(ctx_, {call(fn::sqrt, mul(pi(), num(Rational(1) / a))),
                                            call(fn::exp, mul(num(Rational(-1) / (Rational(4) * a)),
                                                              make_pow(ctx_, W_, small(2))))}),
                            zero()};
        }
        if (std::optional<Expr> c = abs_rate(u); c && !negative_constant(*c)) {
            if (positive_or_zero_constant(*c)) diverges();
            return std::nullopt;
        }
        const std::optional<AffineForm> affine = affine_in_variable(ctx_, u, x_, true);
        if (!affine || is_zero_number(affine->slope)) return std::nullopt;
        if (std::optional<Expr> k = imaginary_coefficient(affine->slope)) {
            // e^(c)·e^(I·k·x): 2π·e^(c)·δ(w - k)
            Spectrum s{make_mul(ctx_, {small(2), pi(), call(fn::Dirac, make_sub(ctx_, W_, *k))}), zero()};
            if (!is_zero_number(affine->offset)) s.re = mul(call(fn::exp, affine->offset), s.re);
            return s;
        }
        if (nonzero_real_constant(affine->slope)) diverges();
        return std::nullopt;
    }

    // c for u = c·|x| with c free of x, else nothing.
    std::optional<Expr> abs_rate(const Expr& u) {
        const auto is_abs_x = [this](const Expr& e) {
            return is_call(e, fn::abs) && e.operand(0).is_symbol() && e.operand(0).name() == x_;
        };
        if (is_abs_x(u)) return small(1);
        if (!u.is_mul()) return std::nullopt;
        std::vector<Expr> rest;
        bool found = false;
        for (const Expr& op : u.operands()) {
            if (is_abs_x(op) && !found) found = true;
            else if (is_free_of_variable(op, x_)) rest.push_back(op);
            else return std::nullopt;
        }
        if (!found) return std::nullopt;
        rest.push_back(small(1));
        return canonical_simplify(ctx_, make_mul(ctx_, rest));
    }

    std::optional<BigFloat> constant_value(const Expr& c) {
        if (!is_transform_constant(c)) return std::nullopt;
        try {
            BigFloat v = evaluate_numeric_bigfloat(c, {}, 64);
            if (v.is_finite()) return v;
        } catch (const Error& e) {
            if (e.named_code() == ErrorCode::kTimedOut) throw;
        }
        return std::nullopt;
    }
    bool negative_constant(const Expr& c) {
        const std::optional<BigFloat> v = constant_value(c);
        return v && v->sign() < 0;
    }
    bool positive_or_zero_constant(const Expr& c) {
        const std::optional<BigFloat> v = constant_value(c);
        return v && v->sign() >= 0;
    }
    // A slope a with e^(a·x) growing at one end: a constant with a real
    // value that is not 0. A constant such as sqrt(−1) or log(−1) has no real
    // value, and e^(a·x) may then be bounded, so it proves no divergence.
    bool nonzero_real_constant(const Expr& c) {
        const std::optional<BigFloat> v = constant_value(c);
        return v && v->sign() != 0;
    }

    // |x|^n·e^(−a|x|), and sign(x) times it, a > 0 a constant: with
    // G = n!/(a + I·w)^(n+1), the transform of the half on x > 0, the half on
    // x < 0 gives conj(G), so the even function has 2·Re G and the odd one
    // 2I·Im G; (a − I·w)^(n+1) is expanded by the binomial theorem.
    std::optional<Spectrum> two_sided(const Expr& g) {
        const std::vector<Expr> factors = g.is_mul() ? std::vector<Expr>(g.operands().begin(), g.operands().end())
                                                     : std::vector<Expr>{g};
        Expr a;
        long n = 0;
        bool odd = false;
        const auto is_x = [this](const Expr& e) { return e.is_symbol() && e.name() == x_; };
        for (const Expr& f : factors) {
            if (is_call(f, fn::exp) && !a) {
                const std::optional<Expr> c = abs_rate(f.operand(0));
                if (!c || !negative_constant(*c)) return std::nullopt;
                a = canonical_simplify(ctx_, neg(*c));
            } else if (is_call(f, fn::sign) && is_x(f.operand(0)) && !odd) {
                odd = true;
            } else if (is_call(f, fn::abs) && is_x(f.operand(0)) && n == 0) {
                n = 1;
            } else if (f.is_pow() && is_call(f.operand(0), fn::abs) && is_x(f.operand(0).operand(0)) &&
                       f.operand(1).is_integer() && f.operand(1).integer_value() > 0 &&
                       f.operand(1).integer_value() <= 64 && n == 0) {
                n = f.operand(1).integer_value().get_si();
            } else {
                return std::nullopt;
            }
        }
        if (!a) return std::nullopt;
        const long m = n + 1;
        std::vector<Expr> re, im;
        mpz_class binomial = 1;
        for (long k = 0; k <= m; ++k) {
            // C(m, k)·a^(m−k)·(−I·w)^k
            const Expr t = make_mul(ctx_, {make_number_node(ctx_, Rational(binomial)), make_pow(ctx_, a, small(m - k)),
                                           make_pow(ctx_, W_, small(k))});
            if (k % 2 == 0) re.push_back(k % 4 == 0 ? t : neg(t));
            else im.push_back(k % 4 == 1 ? neg(t) : t);
            binomial = binomial * (m - k) / (k + 1);
        }
        const Expr scale = make_mul(ctx_, {make_number_node(ctx_, Rational(bounded_factorial(static_cast<unsigned long>(n)) * 2)),
                                           make_pow(ctx_, make_add(ctx_, {make_pow(ctx_, a, small(2)), make_pow(ctx_, W_, small(2))}),
                                                    small(-m))});
        if (odd) return Spectrum{zero(), mul(scale, make_add(ctx_, im))};
        return Spectrum{mul(scale, make_add(ctx_, re)), zero()};
    }

    // δ(a·x + b), a a nonzero number: e^(-I·x0·w)/|a| at x0 = -b/a.
    std::optional<Spectrum> impulse(const Expr& u) {
        const std::optional<AffineForm> a = affine_in_variable(ctx_, u, x_);
        if (!a || !a->slope.is_number() || is_zero_number(a->slope) || holds_imaginary_unit(a->offset))
            return std::nullopt;
        Rational slope = expr_numeric_value(a->slope);
        const Expr x0 = canonical_simplify(ctx_, mul(num(Rational(-1) / slope), a->offset));
        if (slope < Rational(0)) slope = -slope;
        const Expr angle = mul(x0, W_), scale = num(Rational(1) / slope);
        return Spectrum{mul(scale, call(fn::cos, angle)), neg(mul(scale, call(fn::sin, angle)))};
    }

    bool is_square_of_variable(const Expr& e) const {
        return e.is_pow() && e.operand(0).is_symbol() && e.operand(0).name() == x_ && e.operand(1).is_integer() &&
               e.operand(1).integer_value() == 2;
    }

    // u = c·shape with c a rational (1 when u is the shape itself).
    template <class Shape>
    std::optional<Rational> scaled(const Expr& u, Shape shape) {
        if (shape(u)) return Rational(1);
        if (!u.is_mul()) return std::nullopt;
        Rational c(1);
        bool found = false;
        for (const Expr& op : u.operands()) {
            if (op.is_number()) {
                c = c * expr_numeric_value(op);
            } else if (shape(op) && !found) {
                found = true;
            } else {
                return std::nullopt;
            }
        }
        if (!found) return std::nullopt;
        return c;
    }

    // k when e = I·k with k real (free of I), else nothing.
    std::optional<Expr> imaginary_coefficient(const Expr& e) {
        if (!holds_imaginary_unit(e)) return std::nullopt;
        const Expr k = canonical_simplify(
            ctx_, mul(e, make_pow(ctx_, make_symbol(ctx_, kImaginaryUnit), small(-1))));
        if (holds_imaginary_unit(k)) return std::nullopt;
        return k;
    }

    // sin(k·x + φ) or cos(k·x + φ) with real constants k ≠ 0 and φ.
    struct Wave {
        Expr k, phase;
        bool sine = false;
    };
    std::optional<Wave> wave(const Expr& e) {
        if (!is_call(e, fn::sin) && !is_call(e, fn::cos)) return std::nullopt;
        const std::optional<AffineForm> a = affine_in_variable(ctx_, e.operand(0), x_, true);
        if (!a || is_zero_number(a->slope) || holds_imaginary_unit(a->slope) || holds_imaginary_unit(a->offset))
            return std::nullopt;
        return Wave{a->slope, a->offset, is_call(e, fn::sin)};
    }

    // (a + I·b)(c + I·d)
    Spectrum times(const Spectrum& p, const Spectrum& q) {
        return Spectrum{make_sub(ctx_, mul(p.re, q.re), mul(p.im, q.im)),
                        make_add(ctx_, {mul(p.re, q.im), mul(p.im, q.re)})};
    }

    // cos(k·x + φ)·h = (e^(Iφ)·e^(Ikx) + e^(−Iφ)·e^(−Ikx))·h/2 and sin(k·x + φ)·h
    // the same difference over 2I, e^(±Ikx)·h having the transform H(w ∓ k).
    std::optional<Spectrum> modulated(const Expr& g) {
        std::vector<Expr> factors = g.is_mul() ? std::vector<Expr>(g.operands().begin(), g.operands().end())
                                               : std::vector<Expr>{g};
        for (std::size_t i = 0; i < factors.size(); ++i) {
            const std::optional<Wave> wv = wave(factors[i]);
            if (!wv) continue;
            factors.erase(factors.begin() + static_cast<std::ptrdiff_t>(i));
            const Expr h = factors.empty() ? small(1) : factors.size() == 1 ? factors[0] : make_mul(ctx_, factors);
            const std::optional<Spectrum> H = term(h);
            if (!H) return std::nullopt;
            Spectrum up = shifted(*H, neg(wv->k)), down = shifted(*H, wv->k);
            if (!is_zero_number(wv->phase)) {
                const Expr cs = call(fn::cos, wv->phase), sn = call(fn::sin, wv->phase);
                up = times(up, Spectrum{cs, sn});
                down = times(down, Spectrum{cs, neg(sn)});
            }
            const Expr half = num(Rational(1, 2));
            if (!wv->sine)
                return Spectrum{mul(half, make_add(ctx_, {up.re, down.re})), mul(half, make_add(ctx_, {up.im, down.im}))};
            // D/(2I) = Im D/2 − I·Re D/2 for D = up − down.
            return Spectrum{mul(half, make_sub(ctx_, up.im, down.im)),
                            mul(num(Rational(-1, 2)), make_sub(ctx_, up.re, down.re))};
        }
        return std::nullopt;
    }

    // H(w + d).
    Spectrum shifted(const Spectrum& H, const Expr& d) {
        const Expr at = make_add(ctx_, {W_, d});
        return Spectrum{substitute_variable(ctx_, H.re, w_, at), substitute_variable(ctx_, H.im, w_, at)};
    }

    // x^n·h: (I·d/dw)^n H. Also a product with a growing exponential and
    // nothing that decays: that diverges.
    std::optional<Spectrum> product(const Expr& g) {
        std::vector<Expr> factors(g.operands().begin(), g.operands().end());
        for (std::size_t i = 0; i < factors.size(); ++i) {
            const Expr& p = factors[i];
            long n = 0;
            if (p.is_symbol() && p.name() == x_) n = 1;
            else if (p.is_pow() && p.operand(0).is_symbol() && p.operand(0).name() == x_ && p.operand(1).is_integer() &&
                     p.operand(1).integer_value() > 0 && p.operand(1).integer_value() <= 64)
                n = p.operand(1).integer_value().get_si();
            if (n == 0) continue;
            factors.erase(factors.begin() + static_cast<std::ptrdiff_t>(i));
            const Expr h = factors.size() == 1 ? factors[0] : make_mul(ctx_, factors);
            std::optional<Spectrum> H = term(h);
            // A derivative of δ has no form here.
            if (!H || holds_call(H->re, fn::Dirac) || holds_call(H->im, fn::Dirac)) return std::nullopt;
            for (long k = 0; k < n; ++k) {
                // I·(A + I·B)' = -B' + I·A'
                const Expr a = differentiate(ctx_, H->re, w_), b = differentiate(ctx_, H->im, w_);
                H = Spectrum{neg(b), a};
            }
            return H;
        }
        // exp(a·x) (a real, nonzero) times polynomials, sines and cosines grows at one end.
        bool growing = false, tame = true;
        for (const Expr& p : factors) {
            if (is_call(p, fn::exp)) {
                const std::optional<AffineForm> a = affine_in_variable(ctx_, p.operand(0), x_);
                if (a && nonzero_real_constant(a->slope)) {
                    growing = true;
                    continue;
                }
            }
            const bool polynomial = expr_to_univariate_polynomial(ctx_, p, x_).has_value();
            tame = tame && (polynomial || wave(p).has_value());
        }
        if (growing && tame) diverges();
        return std::nullopt;
    }

    // N/D by partial fractions: the polynomial part (its constant only: 2π·c·δ(w)),
    // (A·x + B)/q^k over irreducible quadratics q without real zeros, and a simple
    // rational pole A/(x − r) as a principal value, −I·π·A·sign(w)·e^(−I·r·w), the
    // reading under which 1 has 2π·δ(w) and sin(x)/x, whose pole cancels, has the
    // transform π·(sign(w + 1) − sign(w − 1))/2; repeated and irrational real poles
    // have no rule.
    std::optional<Spectrum> rational(const RationalFunction& r) {
        const PartialFractionExpansion pf = partial_fraction_expansion(r.numerator(), r.denominator());
        if (univariate_degree(pf.polynomial_part) > 0) return std::nullopt;
        std::vector<Expr> re, im;
        const Rational c0 = univariate_coefficient(pf.polynomial_part, 0);
        if (!c0.is_zero()) {
            const Spectrum d = delta_at_zero();
            re.push_back(mul(num(c0), d.re));
        }
        for (const SimpleFraction& part : pf.fractions) {
            const unsigned degree = univariate_degree(part.factor);
            const Rational q2 = univariate_coefficient(part.factor, 2);
            const Rational q1 = univariate_coefficient(part.factor, 1), q0 = univariate_coefficient(part.factor, 0);
            if (degree == 1) {
                if (part.power != 1) return std::nullopt;
                const Spectrum s = simple_pole(univariate_coefficient(part.numerator, 0) / q1, -q0 / q1);
                re.push_back(s.re);
                im.push_back(s.im);
                continue;
            }
            if (degree != 2 || !(q1 * q1 - Rational(4) * q2 * q0 < Rational(0))) return std::nullopt;
            const std::optional<Spectrum> s = quadratic_power(part, q2, q1 / q2, q0 / q2);
            if (!s) return std::nullopt;
            re.push_back(s->re);
            im.push_back(s->im);
        }
        return Spectrum{make_add(ctx_, re), make_add(ctx_, im)};
    }

    // c/(x − r) as a principal value: −I·π·c·sign(w)·(cos(r·w) − I·sin(r·w)).
    Spectrum simple_pole(const Rational& c, const Rational& r) {
        const Expr amplitude = make_mul(ctx_, {num(-c), pi(), call(fn::sign, W_)});
        if (r.is_zero()) return Spectrum{zero(), amplitude};
        const Expr angle = mul(num(r < Rational(0) ? -r : r), W_);
        const Expr sn = r < Rational(0) ? neg(call(fn::sin, angle)) : call(fn::sin, angle);
        return Spectrum{mul(amplitude, sn), mul(amplitude, call(fn::cos, angle))};
    }

    // (A·x + B)/(q2·(x² + b·x + c))^k = (A·u + C)/(q2^k·(u² + β²)^k) with u = x - α,
    // α = -b/2, β² = c - b²/4, C = B + A·α. With K_k and L_k the transforms of
    // (u² + β²)^(-k) and u·(u² + β²)^(-k):
    //   K_1 = (π/β)·e^(-β|w|),  K_(k+1) = -1/(2kβ)·dK_k/dβ,
    //   L_1 = -I·π·sign(w)·e^(-β|w|),  L_k = -I·w/(2(k - 1))·K_(k-1) for k >= 2,
    // and the shift by α multiplies by e^(-I·α·w).
    std::optional<Spectrum> quadratic_power(const SimpleFraction& part, const Rational& q2, const Rational& b,
                                            const Rational& c) {
        const int k = part.power;
        if (k < 1 || k > 32) return std::nullopt;
        const Rational alpha = -b / Rational(2);
        const Rational width_squared = c - b * b / Rational(4);
        const Rational A = univariate_coefficient(part.numerator, 1);
        const Rational B = univariate_coefficient(part.numerator, 0);
        const Rational C = B + A * alpha;
        const Expr beta = make_symbol(ctx_, kWidth);
        const Expr decay = call(fn::exp, neg(mul(beta, call(fn::abs, W_))));
        std::vector<Expr> K{Expr(), make_mul(ctx_, {pi(), make_pow(ctx_, beta, small(-1)), decay})};
        for (int j = 1; j < k; ++j)
            K.push_back(make_mul(ctx_, {num(Rational(-1, 2 * j)), make_pow(ctx_, beta, small(-1)),
                                        differentiate(ctx_, K[j], kWidth)}));
        const Expr L_im = k == 1 ? make_mul(ctx_, {small(-1), pi(), call(fn::sign, W_), decay})
                                 : make_mul(ctx_, {num(Rational(-1, 2 * (k - 1))), W_, K[k - 1]});
        Rational scale(1);
        for (int j = 0; j < k; ++j) scale = scale / q2;
        const Expr width = rational_sqrt_expr(ctx_, width_squared);
        Expr re = substitute_variable(ctx_, mul(num(scale * C), K[k]), kWidth, width);
        Expr im = substitute_variable(ctx_, mul(num(scale * A), L_im), kWidth, width);
        if (alpha.is_zero()) return Spectrum{re, im};
        // (re + I·im)(cos(αw) - I·sin(αw))
        const Expr angle = mul(num(alpha < Rational(0) ? -alpha : alpha), W_);
        const Expr cs = call(fn::cos, angle);
        const Expr sn = alpha < Rational(0) ? neg(call(fn::sin, angle)) : call(fn::sin, angle);
        return Spectrum{make_add(ctx_, {mul(re, cs), mul(im, sn)}), make_sub(ctx_, mul(im, cs), mul(re, sn))};
    }

    Context& ctx_;
    std::string x_, w_;
    Expr W_;
};

// sign(−u) → −sign(u) and Dirac(−u) → Dirac(u): the inverse writes its answer at −t.
Expr reflections(Context& ctx, const Expr& e) {
    auto keep = [](const Expr&) -> std::optional<Expr> { return std::nullopt; };
    auto flip = [](Context& c, const Expr& x) -> std::optional<Expr> {
        const bool sign = is_call(x, fn::sign);
        if ((!sign && !is_call(x, fn::Dirac)) || !x.operand(0).is_mul()) return std::nullopt;
        const Expr& u = x.operand(0);
        if (!u.operand(0).is_number() || !(expr_numeric_value(u.operand(0)) < Rational(0))) return std::nullopt;
        const Expr mirrored = make_function_call(c, x.name(), {canonical_simplify(c, make_neg(c, u))});
        return sign ? make_neg(c, mirrored) : mirrored;
    };
    return rewrite_bottom_up(ctx, e, keep, flip);
}

Expr tidy_spectrum(Context& ctx, const Expr& e) {
    SimplifyOptions options;
    options.fixpoint = true;
    return simplify_pipeline(ctx, reflections(ctx, canonical_simplify(ctx, e)), options);
}

Expr written(Context& ctx, const Spectrum& s) {
    const Expr re = tidy_spectrum(ctx, s.re);
    const Expr im = tidy_spectrum(ctx, s.im);
    if (is_zero_number(im)) return re;
    const Expr i_part = canonical_simplify(ctx, make_mul(ctx, {make_symbol(ctx, kImaginaryUnit), im}));
    if (is_zero_number(re)) return i_part;
    return make_add(ctx, {re, i_part});
}

// p(w, I) reduced by I² = -1 to p0(w) + I·p1(w).
std::pair<Poly<Rational>, Poly<Rational>> split_imaginary(const Poly<Rational>& p, const std::vector<std::string>& vars,
                                                          const std::string& w) {
    const std::vector<std::string> one{w};
    Poly<Rational> real(Rational(0), one), imaginary(Rational(0), one);
    for (const auto& t : p.terms) {
        const std::uint32_t dw = t.monomial.exponent(0), di = t.monomial.exponent(1);
        Rational c = t.coefficient;
        if (di % 4 >= 2) c = -c;
        (di % 2 == 0 ? real : imaginary).add_term(Monomial{dw}, c);
    }
    (void)vars;
    return {real, imaginary};
}

// F = r(w)·Q(w, I), with r free of I and Q a product of integer powers of
// polynomials in w and I, as Fr + I·Fi (real parts); nothing for other shapes.
std::optional<std::pair<Expr, Expr>> real_and_imaginary(Context& ctx, const Expr& F, const std::string& w) {
    if (!holds_imaginary_unit(F)) return std::make_pair(F, make_small_integer(ctx, 0));
    const std::vector<std::string> vars{w, kImaginaryUnit};
    const std::vector<std::string> one{w};
    std::vector<Expr> real_factors;
    // (Nr + I·Ni)/(Dr + I·Di)
    Poly<Rational> nr(Rational(1), one), ni(Rational(0), one), dr(Rational(1), one), di(Rational(0), one);
    const std::vector<Expr> factors = F.is_mul() ? std::vector<Expr>(F.operands().begin(), F.operands().end())
                                                 : std::vector<Expr>{F};
    for (const Expr& f : factors) {
        if (!holds_imaginary_unit(f)) {
            real_factors.push_back(f);
            continue;
        }
        Expr base = f;
        long power = 1;
        if (f.is_pow() && f.operand(1).is_integer()) {
            if (!f.operand(1).integer_value().fits_slong_p()) return std::nullopt;
            base = f.operand(0);
            power = f.operand(1).integer_value().get_si();
        }
        if (power == 0 || power > 64 || power < -64) return std::nullopt;
        const std::optional<Poly<Rational>> p = expr_to_polynomial_in_variables(ctx, base, vars);
        if (!p) return std::nullopt;
        const auto [pr, pi] = split_imaginary(*p, vars, w);
        for (long k = 0; k < (power > 0 ? power : -power); ++k) {
            Poly<Rational>& ar = power > 0 ? nr : dr;
            Poly<Rational>& ai = power > 0 ? ni : di;
            const Poly<Rational> r = ar * pr - ai * pi;
            const Poly<Rational> i = ar * pi + ai * pr;
            ar = r;
            ai = i;
        }
    }
    // (Nr + I·Ni)(Dr - I·Di)/(Dr² + Di²)
    const Poly<Rational> modulus = dr * dr + di * di;
    const Expr re = rational_function_to_expr(ctx, make_rational_function(nr * dr + ni * di, modulus));
    const Expr im = rational_function_to_expr(ctx, make_rational_function(ni * dr - nr * di, modulus));
    real_factors.push_back(make_small_integer(ctx, 1));
    const Expr r = make_mul(ctx, real_factors);
    return std::make_pair(make_mul(ctx, {r, re}), make_mul(ctx, {r, im}));
}

}  // namespace

Expr fourier_transform(Context& ctx, const Expr& f, const std::string& x, const std::string& w) {
    make_symbol(ctx, x);
    make_symbol(ctx, w);
    ForwardWalk walk(ctx, x, w);
    const std::vector<Expr> terms =
        f.is_add() ? std::vector<Expr>(f.operands().begin(), f.operands().end()) : std::vector<Expr>{f};
    std::vector<Expr> parts;
    for (const Expr& t : terms) {
        if (const std::optional<Spectrum> s = walk.term(t)) {
            parts.push_back(written(ctx, *s));
        } else {
            parts.push_back(held_transform(ctx, fn::FourierTransform, t, x, w));
        }
    }
    return parts.size() == 1 ? parts.front() : canonical_simplify(ctx, make_add(ctx, parts));
}

Expr inverse_fourier_transform(Context& ctx, const Expr& F, const std::string& t, const std::string& w) {
    const Expr T = make_symbol(ctx, t);
    make_symbol(ctx, w);
    // f(t) = 1/(2π)·∫ F(w)·e^(I·w·t) dw: the forward transform of F at -t, over 2π.
    ForwardWalk walk(ctx, w, t);
    const std::vector<Expr> terms =
        F.is_add() ? std::vector<Expr>(F.operands().begin(), F.operands().end()) : std::vector<Expr>{F};
    std::vector<Expr> parts;
    const Expr scale = make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), make_pow(ctx, make_pi(ctx), make_small_integer(ctx, -1))});
    for (const Expr& term : terms) {
        std::optional<Spectrum> s;
        if (const std::optional<std::pair<Expr, Expr>> split = real_and_imaginary(ctx, term, w)) {
            const std::optional<Spectrum> a = walk.term(split->first);
            const std::optional<Spectrum> b =
                is_zero_number(canonical_simplify(ctx, split->second)) ? std::optional<Spectrum>(Spectrum{make_small_integer(ctx, 0), make_small_integer(ctx, 0)})
                                                                       : walk.term(split->second);
            // FT(Fr) + I·FT(Fi) = (Ar - Bi) + I·(Ai + Br)
            if (a && b) s = Spectrum{make_sub(ctx, a->re, b->im), make_add(ctx, {a->im, b->re})};
        }
        if (!s) {
            parts.push_back(held_transform(ctx, fn::InverseFourierTransform, term, w, t));
            continue;
        }
        const Expr minus_t = make_neg(ctx, T);
        const Spectrum at{make_mul(ctx, {scale, substitute_variable(ctx, s->re, t, minus_t)}),
                          make_mul(ctx, {scale, substitute_variable(ctx, s->im, t, minus_t)})};
        parts.push_back(written(ctx, at));
    }
    return parts.size() == 1 ? parts.front() : canonical_simplify(ctx, make_add(ctx, parts));
}

}  // namespace tovalix

// The inverse Laplace transform: rational functions by partial fractions, with held calls for the rest.
#include "transforms/inverse_laplace.h"

#include <optional>
#include <vector>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "poly/partial_fraction_expansion.h"
#include "simplify/canonical_simplify.h"
#include "simplify/closed_form_roots.h"
#include "simplify/pipeline.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/expr_to_rational_function.h"
#include "transforms/exponential_polynomial.h"
#include "transforms/transform_support.h"

namespace tovalix {

namespace {

// e^(r·t), the number 1 for r = 0.
Expr exp_of_rate(Context& ctx, const Rational& r, const Expr& t) {
    // Returning the bare number 1 for a zero rate keeps exp(0·t) out of results, so a pole at s =
    // 0 gives a plain power of t.
    if (r.is_zero()) return make_small_integer(ctx, 1);
    return make_function_call(ctx, fn::exp, {make_mul(ctx, {make_number_node(ctx, r), t})});
}

// A/(c1·s + c0)^k.
Expr linear_piece(Context& ctx, const Rational& A, const Poly<Rational>& factor, int k, const Expr& t) {
    // The factor c1·s + c0 is taken to have degree 1, so c1 is nonzero; A/(c1·s + c0)^k is
    // rewritten as (A/c1^k)/(s − root)^k. For example, A = 3, factor 2s + 4, k = 2 gives root −2
    // and coefficient 3/4/1!, so the piece is (3/4)·t·e^(−2t).
    const Rational c1 = univariate_coefficient(factor, 1);
    const Rational c0 = univariate_coefficient(factor, 0);
    const Rational root = -(c0 / c1);
    mpz_class fact;
    // (k − 1)! is computed exactly with GMP, so large powers lose no precision.
    mpz_fac_ui(fact.get_mpz_t(), static_cast<unsigned long>(k - 1));
    const Rational coefficient = A / rational_pow(c1, static_cast<uint64_t>(k)) / Rational(fact);
    return make_mul(ctx, {make_number_node(ctx, coefficient),
                          make_pow(ctx, t, make_small_integer(ctx, k - 1)), exp_of_rate(ctx, root, t)});
}

Expr tidy(Context& ctx, const Expr& e) {
    SimplifyOptions options;
    options.expand = true;
    options.expand_term_limit = 10000;
    return simplify_pipeline(ctx, e, options);
}

// (A·s + B)/(q2·s² + q1·s + q0)^k with the quadratic irreducible over Q.
std::optional<Expr> quadratic_piece(Context& ctx, const Rational& A, const Rational& B, const Poly<Rational>& factor,
                                    int k, const Expr& t, const std::string& t_name) {
    if (k > kMaxInverseQuadraticPower) return std::nullopt;
    const Rational q2 = univariate_coefficient(factor, 2);
    // Dividing A and B by q2^k makes the quadratic monic, so the completed square (s + h)² + κ
    // below has leading coefficient 1.
    const Rational scale = rational_pow(q2, static_cast<uint64_t>(k));
    const Rational a = A / scale;
    const Rational b = B / scale;
    const Rational h = univariate_coefficient(factor, 1) / q2 / Rational(2);  // s² + p·s + q = (s + h)² + κ
    const Rational kappa = univariate_coefficient(factor, 0) / q2 - h * h;
    // κ is never zero for an irreducible quadratic. κ > 0 gives sin and cos of √κ·t; κ < 0 gives
    // sinh and cosh of √(−κ)·t. For example, s² + 2s + 5 has h = 1 and κ = 4, so ω = 2.
    const bool oscillating = kappa > Rational(0);
    const Expr omega = rational_sqrt_expr(ctx, oscillating ? kappa : -kappa);
    const Expr omega_t = make_mul(ctx, {omega, t});
    // I_j = L⁻¹{1/(σ² + κ)^j}, J_j = L⁻¹{σ/(σ² + κ)^j}
    Expr I = make_mul(ctx, {make_function_call(ctx, oscillating ? fn::sin : fn::sinh, {omega_t}),
                            make_pow(ctx, omega, make_small_integer(ctx, -1))});
    // These are the j = 1 images: I₁ = sin(ωt)/ω (or sinh) and J₁ = cos(ωt) (or cosh).
    Expr J = make_function_call(ctx, oscillating ? fn::cos : fn::cosh, {omega_t});
    for (int j = 1; j < k; ++j) {
        const Expr tI = make_mul(ctx, {t, I});
        const Rational inverse_2j = Rational(1, 2 * j);
        J = tidy(ctx, make_mul(ctx, {make_number_node(ctx, inverse_2j), tI}));
        const Expr derivative = differentiate(ctx, tI, t_name);
        I = tidy(ctx, make_mul(ctx, {make_number_node(ctx, Rational(1) / kappa),
                                     make_sub(ctx, I, make_mul(ctx, {make_number_node(ctx, inverse_2j), derivative}))}));
    }
    // A·s + B equals a·σ + (b − a·h) with σ = s + h, and the shift s → s + h becomes the factor
    // e^(−h·t). For s² + 2s + 5 with A = 1, B = 0, the result is e^(−t)·(cos(2t) − sin(2t)/2).
    const Expr body = make_add(ctx, {make_mul(ctx, {make_number_node(ctx, a), J}),
                                     make_mul(ctx, {make_number_node(ctx, b - a * h), I})});
    return make_mul(ctx, {exp_of_rate(ctx, -h, t), body});
}

// The inverse of a proper rational function of s, or nothing.
std::optional<Expr> inverse_rational(Context& ctx, const Expr& G, const Expr& t, const std::string& t_name,
                                     const std::string& s_name) {
    std::optional<RationalFunction> f = expr_to_rational_function(ctx, G, s_name);
    if (!f) return std::nullopt;
    const Poly<Rational>& N = f->numerator();
    const Poly<Rational>& D = f->denominator();
    if (N.is_zero()) return make_small_integer(ctx, 0);
    // A constant denominator or an improper fraction would need delta functions, so the whole term
    // is left to the caller, which holds it.
    if (univariate_degree(D) == 0 || univariate_degree(N) >= univariate_degree(D)) return std::nullopt;  // impulses
    if (univariate_degree(D) > kMaxPartialFractionDegree) return std::nullopt;
    const PartialFractionExpansion expansion = partial_fraction_expansion(N, D);
    if (!expansion.polynomial_part.is_zero()) return std::nullopt;
    std::vector<Expr> pieces;
    for (const SimpleFraction& fraction : expansion.fractions) {
        const unsigned degree = univariate_degree(fraction.factor);
        std::optional<Expr> piece;
        if (degree == 1) {
            piece = linear_piece(ctx, univariate_coefficient(fraction.numerator, 0), fraction.factor, fraction.power, t);
        } else if (degree == 2) {
            piece = quadratic_piece(ctx, univariate_coefficient(fraction.numerator, 1), univariate_coefficient(fraction.numerator, 0),
                                    fraction.factor, fraction.power, t, t_name);
        }
        // A fraction without a closed form, either of degree 3 or more or a quadratic power beyond
        // kMaxInverseQuadraticPower, is held on its own as numerator·factor^(−power), while the
        // other fractions are still written out.
        if (!piece) {
            const Expr quotient = make_mul(ctx, {polynomial_to_expr(ctx, fraction.numerator),
                                                 make_pow(ctx, polynomial_to_expr(ctx, fraction.factor),
                                                          make_small_integer(ctx, -fraction.power))});
            piece = held_transform(ctx, fn::InverseLaplaceTransform, quotient, s_name, t_name);
        }
        pieces.push_back(std::move(*piece));
    }
    // A single piece is returned as it is, not wrapped in a one-term sum.
    if (pieces.size() == 1) return pieces.front();
    return make_add(ctx, std::move(pieces));
}

// (α·s + β)^(−m) with α and β free of s (symbols allowed), or nothing.
std::optional<Expr> inverse_linear_power(Context& ctx, const Expr& G, const Expr& t, const std::string& s_name) {
    if (!G.is_pow() || !G.operand(1).is_integer()) return std::nullopt;
    const mpz_class& e = G.operand(1).integer_value();
    // Only negative exponents are handled here; a non-negative power is not an image of a function
    // and goes on to the rational path.
    if (sgn(e) >= 0 || !e.fits_slong_p()) return std::nullopt;
    const long m = -e.get_si();
    const std::optional<AffineForm> base = affine_in_variable(ctx, G.operand(0), s_name, true);
    if (!base || is_zero_number(base->slope)) return std::nullopt;
    const mpz_class fact = bounded_factorial(static_cast<unsigned long>(m - 1));
    // The rate is −β/α, kept symbolic. For example, (2s − 6)^(−3) gives m = 3 and rate 3, so the
    // result is 2^(−3)·(1/2)·t²·e^(3t).
    const Expr rate = make_neg(ctx, make_div(ctx, base->offset, base->slope));
    Expr exponential = is_zero_number(rate) ? make_small_integer(ctx, 1)
                                            : make_function_call(ctx, fn::exp, {make_mul(ctx, {rate, t})});
    return make_mul(ctx, {make_pow(ctx, base->slope, make_small_integer(ctx, -m)),
                          make_number_node(ctx, Rational(mpz_class(1), fact)),
                          make_pow(ctx, t, make_small_integer(ctx, m - 1)), exponential});
}

Expr inverse_laplace_walk(Context& ctx, const Expr& F, const Expr& t, const std::string& t_name, const std::string& s_name) {
    if (F.is_add()) {
        std::vector<Expr> parts;
        for (const Expr& term : F.operands()) parts.push_back(inverse_laplace_walk(ctx, term, t, t_name, s_name));
        return make_add(ctx, std::move(parts));
    }
    if (is_zero_number(F)) return F;
    const ConstantFactor split = split_constant_factor(ctx, F, s_name);
    // When nothing depends on s, the term stands for a delta function, so the whole F is held,
    // constant included.
    if (split.rest.is_number()) return held_transform(ctx, fn::InverseLaplaceTransform, F, s_name, t_name);
    // A power of one linear factor first: it needs no factorisation, however high the power.
    std::optional<Expr> f = inverse_linear_power(ctx, split.rest, t, s_name);
    // The rational path is tried only after the single-power form fails, and then once more on the
    // simplified expression, because rational coefficients may appear only after simplifying.
    if (!f) f = inverse_rational(ctx, split.rest, t, t_name, s_name);
    // Coefficients such as sqrt(2)^2 are rational once simplified.
    if (!f) f = inverse_rational(ctx, canonical_simplify(ctx, split.rest), t, t_name, s_name);
    // When the constant factor is exactly 1, it is dropped instead of multiplied in. A held call
    // then shows the original F unchanged.
    const bool unit = split.constant.is_number() && expr_numeric_value(split.constant).is_one();
    if (!f) {
        if (unit) return held_transform(ctx, fn::InverseLaplaceTransform, F, s_name, t_name);
        return make_mul(ctx, {split.constant, held_transform(ctx, fn::InverseLaplaceTransform, split.rest, s_name, t_name)});
    }
    return unit ? *f : make_mul(ctx, {split.constant, *f});
}

}  // namespace

Expr inverse_laplace_transform(Context& ctx, const Expr& F, const std::string& t, const std::string& s) {
    // The target symbol is built once and shared by every piece of the walk.
    const Expr target = make_symbol(ctx, t);
    make_symbol(ctx, s);  // an empty source name is refused at once
    return inverse_laplace_walk(ctx, F, target, t, s);
}

}  // namespace tovalix

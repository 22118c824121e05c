// The one-sided Z transform by a table, and its inverse for rational functions of z by partial fractions.
#include "transforms/z_transform.h"

#include <optional>
#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "poly/partial_fraction_expansion.h"
#include "poly/poly_mul.h"
#include "simplify/canonical_simplify.h"
#include "simplify/closed_form_roots.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/expr_to_rational_function.h"
#include "transforms/transform_support.h"

namespace tovalix {

namespace {

constexpr const char* kZ = "z";

// Builds numerator_factor·z/denominator, the shape of every entry in the forward table.
Expr z_over(Context& ctx, const Expr& z, const Expr& numerator_factor, const Expr& denominator) {
    return make_mul(ctx, {numerator_factor, z, make_pow(ctx, denominator, make_small_integer(ctx, -1))});
}

// δ[n − k]
Expr impulse(Context& ctx, const Expr& n, long k) {
    // The shift k enters as the addend −k, so δ[n − 2] is KroneckerDelta(n + (−2)).
    return make_function_call(ctx, fn::KroneckerDelta, {make_add(ctx, {n, make_small_integer(ctx, -k)})});
}

// A·z/(z − r)^k, r ≠ 0: A·C(n, k − 1)·r^(n−k+1).
Expr z_geometric_piece(Context& ctx, const Rational& A, const Rational& r, int k, const Expr& n) {
    std::vector<Expr> factors;
    mpz_class fact;
    // C(n, k − 1) is written as n·(n − 1)···(n − k + 2)/(k − 1)!; with k = 2 the piece is
    // A·n·r^(n−1).
    mpz_fac_ui(fact.get_mpz_t(), static_cast<unsigned long>(k - 1));
    factors.push_back(make_number_node(ctx, A / Rational(fact)));
    // The loop adds the k − 1 falling factors n − j for j = 0 … k − 2.
    for (int j = 0; j < k - 1; ++j) factors.push_back(make_add(ctx, {n, make_small_integer(ctx, -j)}));
    factors.push_back(make_pow(ctx, make_number_node(ctx, r), make_add(ctx, {n, make_small_integer(ctx, -(k - 1))})));
    return make_mul(ctx, std::move(factors));
}

// z·(B·z + C)/(z² + p·z + q), irreducible over the rationals.
Expr z_quadratic_piece(Context& ctx, const Rational& B, const Rational& C, const Rational& p, const Rational& q,
                     const Expr& n) {
    const Rational half_p = p / Rational(2);
    const Rational discriminant = p * p - Rational(4) * q;
    // A negative discriminant means complex conjugate poles, written with a real cosine and sine.
    if (discriminant < Rational(0)) {
        // poles ρ·e^(±iθ): ρ² = q, ρ·cos θ = −p/2, ρ·sin θ = β = √(q − p²/4)
        const Expr rho = rational_sqrt_expr(ctx, q);
        // β = √(q − p²/4) is ρ·sin θ, the imaginary part of the poles.
        const Expr beta = rational_sqrt_expr(ctx, q - half_p * half_p);
        // θ = acos(−p/(2ρ)); with p = 0 and q = 1 this gives ρ = 1, θ = π/2 and β = 1, so the
        // result is B·cos(n·π/2) + C·sin(n·π/2).
        const Expr theta = canonical_simplify(
            ctx, make_function_call(ctx, fn::acos, {make_mul(ctx, {make_number_node(ctx, -half_p),
                                                                 make_pow(ctx, rho, make_small_integer(ctx, -1))})}));
        const Expr angle = make_mul(ctx, {n, theta});
        const Expr cosine = make_mul(ctx, {make_number_node(ctx, B), make_function_call(ctx, fn::cos, {angle})});
        // The sine coefficient is (C − B·p/2)/β.
        const Expr sine = make_mul(ctx, {make_number_node(ctx, C - B * half_p), make_pow(ctx, beta, make_small_integer(ctx, -1)),
                                         make_function_call(ctx, fn::sin, {angle})});
        return make_mul(ctx, {make_pow(ctx, rho, n), make_add(ctx, {cosine, sine})});
    }
    // real poles r± = −p/2 ± √Δ/2: ((B·r₊ + C)·r₊^n − (B·r₋ + C)·r₋^n)/√Δ
    const Expr root = make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), rational_sqrt_expr(ctx, discriminant)});
    const Expr plus = make_add(ctx, {make_number_node(ctx, -half_p), root});
    const Expr minus = make_add(ctx, {make_number_node(ctx, -half_p), make_neg(ctx, root)});
    const auto weight = [&](const Expr& r) {
        return make_add(ctx, {make_mul(ctx, {make_number_node(ctx, B), r}), make_number_node(ctx, C)});
    };
    const Expr difference = make_add(ctx, {make_mul(ctx, {weight(plus), make_pow(ctx, plus, n)}),
                                           make_neg(ctx, make_mul(ctx, {weight(minus), make_pow(ctx, minus, n)}))});
    // The difference of the two weighted powers is divided by √Δ.
    return make_mul(ctx,
                    {difference, make_pow(ctx, rational_sqrt_expr(ctx, discriminant), make_small_integer(ctx, -1))});
}

// F as one rational function of z: a sum is brought over one denominator,
// so that pieces that are not causal alone may cancel.
std::optional<RationalFunction> rational_in_z(Context& ctx, const Expr& F) {
    // A single term is converted directly; only a sum is combined term by term.
    if (!F.is_add()) return expr_to_rational_function(ctx, F, kZ);
    std::optional<RationalFunction> sum;
    for (const Expr& term : F.operands()) {
        std::optional<RationalFunction> part = expr_to_rational_function(ctx, term, kZ);
        if (!part) return std::nullopt;
        // Terms are added as rational functions, so z²/(z − 1) − z combines to z/(z − 1), a causal
        // form neither term has alone.
        sum = sum ? *sum + *part : std::move(*part);
    }
    return sum;
}

std::optional<Expr> inverse_rational(Context& ctx, const Expr& F, const Expr& n, const std::string& n_name) {
    const std::optional<RationalFunction> f = rational_in_z(ctx, F);
    if (!f) return std::nullopt;
    const Poly<Rational>& N = f->numerator();
    const Poly<Rational>& D = f->denominator();
    // A zero numerator yields the zero sequence before any degree test.
    if (N.is_zero()) return make_small_integer(ctx, 0);
    // A numerator of higher degree than the denominator, such as z²/(z − 1), returns nothing and
    // the caller keeps the held call.
    if (univariate_degree(N) > univariate_degree(D)) return std::nullopt;  // not causal
    if (univariate_degree(D) >= kMaxPartialFractionDegree) return std::nullopt;
    const Poly<Rational> z(std::size_t{0}, std::vector<std::string>{kZ});
    // Expanding N/(D·z) gives F(z)/z, so each fraction times z is a table entry.
    const PartialFractionExpansion expansion = partial_fraction_expansion(N, D * z);
    std::vector<Expr> pieces;
    const Expr Z = make_symbol(ctx, kZ);
    for (const SimpleFraction& fraction : expansion.fractions) {
        const unsigned degree = univariate_degree(fraction.factor);
        const int k = fraction.power;
        if (degree == 1) {
            const Rational c1 = univariate_coefficient(fraction.factor, 1);
            // The factor c1·z + c0 has root r = −c0/c1; since (c1·z + c0)^k = c1^k·(z − r)^k, the
            // numerator is divided by c1^k: 6/(2·z − 4) gives r = 2, A = 3 and the piece 3·2^n.
            const Rational r = -(univariate_coefficient(fraction.factor, 0) / c1);
            const Rational A =
                univariate_coefficient(fraction.numerator, 0) / rational_pow(c1, static_cast<uint64_t>(k));
            // A root at 0 means F holds A·z^(1−k), whose sequence is the impulse δ[n − k + 1]; k =
            // 1 turns a constant A into A·δ[n].
            if (r.is_zero()) {
                pieces.push_back(make_mul(ctx, {make_number_node(ctx, A), impulse(ctx, n, k - 1)}));
            } else {
                pieces.push_back(z_geometric_piece(ctx, A, r, k, n));
            }
            continue;
        }
        if (degree == 2 && k == 1) {
            // Dividing numerator and factor by the leading coefficient q2 makes the quadratic
            // monic, as z_quadratic_piece expects.
            const Rational q2 = univariate_coefficient(fraction.factor, 2);
            pieces.push_back(z_quadratic_piece(ctx, univariate_coefficient(fraction.numerator, 1) / q2,
                                             univariate_coefficient(fraction.numerator, 0) / q2,
                                             univariate_coefficient(fraction.factor, 1) / q2,
                                             univariate_coefficient(fraction.factor, 0) / q2, n));
            continue;
        }
        // Higher powers of quadratics and factors of degree 3 or more are multiplied back by z and
        // held as InverseZTransform of that piece alone.
        const Expr piece = make_mul(ctx, {Z, polynomial_to_expr(ctx, fraction.numerator),
                                          make_pow(ctx, polynomial_to_expr(ctx, fraction.factor),
                                                   make_small_integer(ctx, -k))});
        pieces.push_back(held_transform(ctx, fn::InverseZTransform, piece, kZ, n_name));
    }
    return sum_of_terms(ctx, std::move(pieces));
}

}  // namespace

Expr z_transform(Context& ctx, const Expr& f, const std::string& n) {
    const Expr z = make_symbol(ctx, kZ);
    // Only the name n is used for matching, so the symbol built here is discarded.
    make_symbol(ctx, n);
    const Expr one = make_small_integer(ctx, 1);
    const Expr z_minus_one = make_add(ctx, {z, make_small_integer(ctx, -1)});
    if (f.is_number()) {
        // A zero input is returned as it stands rather than as 0·z/(z − 1).
        if (is_zero_number(f)) return f;
        return z_over(ctx, z, f, z_minus_one);
    }
    if (f.is_symbol() && f.name() == n)
        return z_over(ctx, z, one, make_pow(ctx, z_minus_one, make_small_integer(ctx, 2)));
    // Only a numeric base is matched, so 2^n gives z/(z − 2) while t^n stays held.
    if (f.is_pow() && f.operand(0).is_number() && f.operand(1).is_symbol() && f.operand(1).name() == n)
        return z_over(ctx, z, one, make_add(ctx, {z, make_neg(ctx, f.operand(0))}));
    // Only the exponent 2 is in the table; n³ stays held.
    if (f.is_pow() && f.operand(0).is_symbol() && f.operand(0).name() == n && f.operand(1).is_integer() &&
        f.operand(1).integer_value() == 2)
        return z_over(ctx, z, make_add(ctx, {z, one}), make_pow(ctx, z_minus_one, make_small_integer(ctx, 3)));
    // Sums and multiples such as 3·n are not split and end here as the held call.
    return held_transform(ctx, fn::ZTransform, f, n, kZ);
}

Expr inverse_z_transform(Context& ctx, const Expr& F, const std::string& n) {
    // The result is discarded; F is expected to be written in the symbol named by kZ.
    make_symbol(ctx, kZ);
    const Expr sequence = make_symbol(ctx, n);
    // Anything inverse_rational rejects (not rational in z, non-causal, denominator too large) is
    // held as a whole.
    if (std::optional<Expr> f = inverse_rational(ctx, F, sequence, n)) return *f;
    return held_transform(ctx, fn::InverseZTransform, F, kZ, n);
}

}  // namespace tovalix

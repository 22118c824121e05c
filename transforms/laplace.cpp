// The Laplace transform of exponential polynomials, with held calls for the rest.
//
// L{t^n·e^(a·t)·e^(i·b·t)} = n!/(s − a − i·b)^(n+1) = n!·(D + i·b)^(n+1)/(D² + b²)^(n+1)
// with D = s − a; the real part is the image of the cosine term, the
// imaginary part that of the sine term:
//   Re (D + i·b)^(n+1) = Σ_{k even} (−1)^(k/2)·C(n+1, k)·b^k·D^(n+1−k)
//   Im (D + i·b)^(n+1) = Σ_{k odd} (−1)^((k−1)/2)·C(n+1, k)·b^k·D^(n+1−k)
#include "transforms/laplace.h"

#include <optional>
#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "simplify/canonical_simplify.h"
#include "transforms/exponential_polynomial.h"
#include "transforms/transform_support.h"

namespace tovalix {

namespace {

std::optional<Expr> term_image(Context& ctx, const ExponentialPolynomialTerm& term, const Expr& s) {
    const unsigned long n = term.power;
    const Expr D = is_zero_number(term.rate) ? s : make_sub(ctx, s, term.rate);
    const mpz_class n1 = mpz_class(n) + 1;
    const Expr coefficient = make_mul(ctx, {term.coefficient, make_integer_node(ctx, bounded_factorial(n))});
    if (is_zero_number(term.frequency))
        return make_mul(ctx, {coefficient, make_pow(ctx, D, make_integer_node(ctx, -n1))});
    if (n > kMaxLaplaceTrigPower) return std::nullopt;
    const Expr& b = term.frequency;
    std::vector<Expr> numerator;
    for (unsigned long k = term.sine ? 1 : 0; k <= n + 1; k += 2) {
        mpz_class binomial;
        mpz_bin_uiui(binomial.get_mpz_t(), n + 1, k);
        const bool negative = ((term.sine ? (k - 1) / 2 : k / 2) % 2) == 1;
        if (negative) binomial = -binomial;
        numerator.push_back(make_mul(ctx, {make_integer_node(ctx, binomial),
                                           make_pow(ctx, b, make_integer_node(ctx, mpz_class(k))),
                                           make_pow(ctx, D, make_integer_node(ctx, mpz_class(n + 1 - k)))}));
    }
    // b² of a constant such as sqrt(2) is folded by the simplifier, so that the
    // image is a rational function whenever b² is rational.
    Expr b_squared = make_pow(ctx, b, make_small_integer(ctx, 2));
    if (!b.is_number()) b_squared = canonical_simplify(ctx, b_squared);
    const Expr quadratic = make_add(ctx, {make_pow(ctx, D, make_small_integer(ctx, 2)), b_squared});
    return make_mul(ctx, {coefficient, make_add(ctx, std::move(numerator)),
                          make_pow(ctx, quadratic, make_integer_node(ctx, -n1))});
}

}  // namespace

std::optional<Expr> exponential_polynomial_laplace_image(Context& ctx, const std::vector<ExponentialPolynomialTerm>& terms,
                                                         const Expr& s) {
    std::vector<Expr> images;
    for (const auto& term : terms) {
        std::optional<Expr> image = term_image(ctx, term, s);
        if (!image) return std::nullopt;
        images.push_back(std::move(*image));
    }
    return sum_of_terms(ctx, std::move(images));
}

namespace {

std::optional<Expr> exponential_polynomial_image(Context& ctx, const Expr& f, const std::string& t, const Expr& s) {
    const auto terms = exponential_polynomial_terms(ctx, f, t);
    if (!terms) return std::nullopt;
    return exponential_polynomial_laplace_image(ctx, *terms, s);
}

Expr laplace_walk(Context& ctx, const Expr& f, const std::string& t, const std::string& s_name, const Expr& s) {
    if (f.is_add()) {
        std::vector<Expr> images;
        for (const Expr& term : f.operands()) images.push_back(laplace_walk(ctx, term, t, s_name, s));
        return make_add(ctx, std::move(images));
    }
    if (std::optional<Expr> image = exponential_polynomial_image(ctx, f, t, s)) return *image;
    // The number stays in front of a held factor: 3·LaplaceTransform(x, t, s).
    if (const std::optional<NumericFactor> split = split_numeric_factor(ctx, f))
        return make_mul(ctx, {split->number, held_transform(ctx, fn::LaplaceTransform, split->rest, t, s_name)});
    return held_transform(ctx, fn::LaplaceTransform, f, t, s_name);
}

}  // namespace

Expr laplace_transform(Context& ctx, const Expr& f, const std::string& t, const std::string& s) {
    const Expr target = make_symbol(ctx, s);
    make_symbol(ctx, t);  // an empty source name is refused at once, as the target's is
    return laplace_walk(ctx, f, t, s, target);
}

}  // namespace tovalix

// Closed forms of finite sums over an integer variable between two bounds.
//
// The antidifference P of a polynomial f = Σ a_i k^i, P(k) = Σ b_i k^(i+1),
// comes from P(k+1) - P(k) = f(k): comparing the coefficients of k^i,
//   Σ_{j >= i} binom(j+1, i)·b_j = a_i, so b_i = (a_i - Σ_{j > i} binom(j+1, i)·b_j)/(i + 1),
// solved from the top degree down. The binomials are exact integers at any
// degree.
#include "calculus/sums_finite.h"

#include <gmpxx.h>

#include <vector>

#include "calculus/series_shapes.h"
#include "calculus/sums_infinite.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "poly/poly.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// Term limit of the expansion of the polynomial case's value.
constexpr std::size_t kSumTermLimit = 10000;

// The coefficients b_0 .. b_d of the antidifference of Σ a_i k^i.
std::vector<Rational> antidifference(const std::vector<Rational>& a) {
    const std::size_t d = a.size() - 1;
    std::vector<Rational> b(d + 1);
    mpz_class binom;
    for (std::size_t i = d + 1; i-- > 0;) {
        Rational s = a[i];
        for (std::size_t j = i + 1; j <= d; ++j) {
            mpz_bin_uiui(binom.get_mpz_t(), j + 1, i);
            s -= Rational(binom) * b[j];
        }
        b[i] = s / Rational(static_cast<long>(i + 1));
    }
    return b;
}

}  // namespace

SumResult sum_finite(Context& ctx, const Expr& f, const std::string& var, const Expr& lo, const Expr& hi) {
    if (is_free_of_variable(f, var)) {
        const Expr count = make_add(ctx, {hi, make_small_integer(ctx, 1), make_mul(ctx, {make_small_integer(ctx, -1), lo})});
        return {canonical_simplify(ctx, make_mul(ctx, {f, count})), true, "constant"};
    }
    if (std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, f, var)) {
        std::size_t d = 0;
        for (const auto& t : p->terms) d = std::max<std::size_t>(d, t.monomial.total_degree());
        std::vector<Rational> a(d + 1, Rational(0));
        for (const auto& t : p->terms) a[t.monomial.total_degree()] = t.coefficient;
        std::vector<Rational> coefficients{Rational(0)};
        for (Rational& b : antidifference(a)) coefficients.push_back(std::move(b));
        const Expr next = canonical_simplify(ctx, make_add(ctx, {hi, make_small_integer(ctx, 1)}));
        const Expr upper = eval_coefficients_at(ctx, coefficients, next);
        const Expr lower = eval_coefficients_at(ctx, coefficients, lo);
        const Expr difference =
            canonical_simplify(ctx, make_add(ctx, {upper, make_mul(ctx, {make_small_integer(ctx, -1), lower})}));
        const Expr value =
            canonical_simplify(ctx, collect_like_terms(ctx, expand_and_collect(ctx, difference, kSumTermLimit)));
        return {value, true, "polynomial antidifference"};
    }
    if (std::optional<Expr> b = geometric_ratio_of(f, var); b && is_free_of_variable(*b, var)) {
        const Expr upper = substitute_variable(ctx, f, var, make_add(ctx, {hi, make_small_integer(ctx, 1)}));
        const Expr lower = substitute_variable(ctx, f, var, lo);
        const Expr numerator = make_add(ctx, {upper, make_mul(ctx, {make_small_integer(ctx, -1), lower})});
        const Expr denominator = make_add(ctx, {*b, make_small_integer(ctx, -1)});
        return {canonical_simplify(ctx, make_mul(ctx, {numerator, make_pow(ctx, denominator, make_small_integer(ctx, -1))})),
                true, "geometric"};
    }
    return {f, false, "unsupported"};
}

}  // namespace tovalix

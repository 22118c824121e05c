/*
 * Converts the numerator and the denominator into univariate rational polynomials in var and hands
 * them to the polynomial partial-fraction expansion. It then turns the polynomial part and each
 * simple fraction back into expression terms and returns their sum.
 */
#include "simplify/partial_fractions.h"

#include <optional>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/terms_factors.h"
#include "expr/text/infix_printer.h"
#include "poly/partial_fraction_expansion.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"

namespace tovalix {

namespace {

// Throws kInvalidArgument with the printed expression when e is not a polynomial in var, so no
// expansion ever starts from a failed conversion.
Poly<Rational> polynomial_in(Context& ctx, const Expr& e, const std::string& var) {
    std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, e, var);
    if (!p) {
        throw Error(ErrorCode::kInvalidArgument,
                    "partial_fractions: " + expr_to_string(e) + " is not a polynomial in " + var);
    }
    return std::move(*p);
}

}  // namespace

Expr partial_fractions(Context& ctx, const Expr& numerator, const Expr& denominator, const std::string& var) {
    const Poly<Rational> N = polynomial_in(ctx, numerator, var);
    const Poly<Rational> D = polynomial_in(ctx, denominator, var);
    const PartialFractionExpansion expansion = partial_fraction_expansion(N, D);
    std::vector<Expr> terms;
    // A zero polynomial part is left out, so a proper quotient yields only its fractions.
    if (!expansion.polynomial_part.is_zero()) terms.push_back(polynomial_to_expr(ctx, expansion.polynomial_part));
    for (const SimpleFraction& f : expansion.fractions) {
        // Each fraction becomes numerator * factor^(-power): numerator 1, factor x+1 and power 2
        // give 1*(x+1)^(-2).
        terms.push_back(make_mul(ctx, {polynomial_to_expr(ctx, f.numerator),
                                       make_pow(ctx, polynomial_to_expr(ctx, f.factor), make_small_integer(ctx, -f.power))}));
    }
    return sum_of_terms(ctx, std::move(terms));
}

}  // namespace tovalix

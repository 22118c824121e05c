// Polynomials and rational functions back to expressions.
#include "simplify/poly_to_expr.h"

#include <vector>

#include "expr/builders.h"

namespace tovalix {

Expr polynomial_to_expr(Context& ctx, const Poly<Rational>& p) {
    if (p.terms.empty()) return make_small_integer(ctx, 0);
    std::vector<Expr> symbols;
    symbols.reserve(p.variables.size());
    for (const std::string& name : p.variables) symbols.push_back(make_symbol(ctx, name));
    std::vector<Expr> terms;
    terms.reserve(p.terms.size());
    for (const PolyTerm<Rational>& t : p.terms) {
        std::vector<Expr> factors;
        factors.push_back(make_number_node(ctx, t.coefficient));
        const std::size_t n = std::min(p.variables.size(), t.monomial.count());
        for (std::size_t i = 0; i < n; ++i) {
            const uint32_t e = t.monomial.data()[i];
            if (e == 0) continue;
            if (e == 1) {
                factors.push_back(symbols[i]);
            } else {
                factors.push_back(make_pow(ctx, symbols[i], make_integer_node(ctx, mpz_class(e))));
            }
        }
        terms.push_back(make_mul(ctx, std::move(factors)));
    }
    return make_add(ctx, std::move(terms));
}

Expr rational_function_to_expr(Context& ctx, const RationalFunction& f) {
    Expr num = polynomial_to_expr(ctx, f.numerator());
    Expr den = polynomial_to_expr(ctx, f.denominator());
    return make_mul(ctx, {std::move(num), make_pow(ctx, std::move(den), make_small_integer(ctx, -1))});
}

}  // namespace tovalix

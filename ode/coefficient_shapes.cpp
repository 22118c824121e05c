// Reading the coefficients of a linear ODE: monomials in the variable, numbers.
#include "ode/coefficient_shapes.h"

#include <vector>

#include "calculus/series_shapes.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "poly/poly.h"
#include "poly/poly_predicates.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {

// Numeric factors multiply into the coefficient and exponents of x add into the degree; a single
// unrecognised factor rejects the whole product. Example 3*x^2*x^(-1/2): coefficient 3, degree
// 3/2.
std::optional<Monomial1> monomial_in(const Expr& t, const std::string& x) {
    // One factor: a number, x, or x^q.
    auto factor = [&](const Expr& f, Monomial1& m) {
        if (f.is_number()) {
            m.coefficient = m.coefficient * expr_numeric_value(f);
            return true;
        }
        if (is_the_variable(f, x)) {
            m.degree = m.degree + Rational(1);
            return true;
        }
        if (f.is_pow() && f.operand_count() == 2 && is_the_variable(f.operand(0), x) && f.operand(1).is_number()) {
            m.degree = m.degree + expr_numeric_value(f.operand(1));
            return true;
        }
        return false;
    };
    Monomial1 m{Rational(1), Rational(0)};
    if (t.is_mul()) {
        for (const Expr& f : t.operands())
            if (!factor(f, m)) return std::nullopt;
        return m;
    }
    // A non-product is read as a single factor.
    if (!factor(t, m)) return std::nullopt;
    return m;
}

std::optional<Rational> monomial_coefficient(const Expr& t, const std::string& x) {
    if (std::optional<Monomial1> m = monomial_in(t, x)) return m->coefficient;
    return std::nullopt;
}

std::optional<std::vector<Rational>> polynomial_coefficients(Context& ctx, const Expr& e, const std::string& x,
                                                             unsigned max_degree) {
    const std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, e, x);
    if (!p) return std::nullopt;
    std::vector<Rational> c;
    // Each coefficient lands at the index of its degree, with gaps filled by zero: x^2 + 1 gives
    // [1, 0, 1].
    for (const PolyTerm<Rational>& t : p->terms) {
        const uint32_t k = t.monomial.total_degree();
        // One term above max_degree rejects the whole expression.
        if (k > max_degree) return std::nullopt;
        if (c.size() <= k) c.resize(k + 1, Rational(0));
        c[k] = t.coefficient;
    }
    while (!c.empty() && c.back().is_zero()) c.pop_back();
    // Trailing zeros have been trimmed, so the zero polynomial yields an empty vector.
    return c;
}

Rational dense_value(const std::vector<Rational>& c, const Rational& a) {
    Rational v(0);
    // Evaluation runs from the highest coefficient down, and an empty vector gives 0. Example [1,
    // 0, 1] at 2: 1, then 2, then 5.
    for (std::size_t k = c.size(); k-- > 0;) v = v * a + c[k];
    return v;
}

}  // namespace tovalix

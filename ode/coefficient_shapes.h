// Reading the coefficients of a linear ODE: monomials in the variable, numbers.
#pragma once

#include <optional>
#include <string>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "poly/coefficients.h"
#include "poly/poly.h"
#include "poly/poly_predicates.h"

namespace tovalix {

// A number times powers of the variable with numeric exponents: its numeric
// factor and the total exponent of the variable.
struct Monomial1 {
    Rational coefficient;
    Rational degree;
};

// t as c*x^d: a number (d = 0), x, x^q, or a product of numbers, x and
// powers x^q (q a number); nothing for any other node (3*y, sin(x), x + 1).
// x^2, x^(-1) and x^(1/2) all count.
std::optional<Monomial1> monomial_in(const Expr& t, const std::string& x);

// The numeric factor of t as monomial_in reads it (5 -> 5, 3*x^2 -> 3,
// -x -> -1, x^(-2) -> 1), the exponents left unexamined beyond being numbers;
// nothing where t is not such a monomial (3*y, sin(x), x + 1). For callers
// that need the factor without the degree.
std::optional<Rational> monomial_coefficient(const Expr& t, const std::string& x);

// The polynomial coefficients c0, c1, ..., of e in x when e converts to a
// univariate polynomial with rational coefficients of degree at most
// max_degree; nothing otherwise.
std::optional<std::vector<Rational>> polynomial_coefficients(Context& ctx, const Expr& e, const std::string& x,
                                                             unsigned max_degree);

// The value at a of the polynomial with these coefficients (Horner).
Rational dense_value(const std::vector<Rational>& c, const Rational& a);

}  // namespace tovalix

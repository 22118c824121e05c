// Expressions to polynomials over the rationals, with degree and leading-coefficient queries.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "poly/poly.h"

namespace tovalix {

// The conversions give no value for an expression that is not a polynomial in
// the variables (another symbol, a call, a negative, fractional or symbolic
// exponent). They neither simplify nor expand first; a power of a sum is
// multiplied out, after its degree and term count have been checked against
// the limits (Error 300 when they are exceeded). Nesting deeper than the
// Context's max_depth raises Error 300 "expression nesting too deep (> N)".

std::optional<Poly<Rational>> expr_to_univariate_polynomial(Context& ctx, const Expr& e, const std::string& var);
std::optional<Poly<Rational>> expr_to_univariate_polynomial_impl(const Expr& e, const std::string& var);

// Over exactly `vars` (no value for an empty list).
std::optional<Poly<Rational>> expr_to_polynomial_in_variables(Context& ctx, const Expr& e,
                                                              const std::vector<std::string>& vars);
std::optional<Poly<Rational>> expr_to_polynomial_in_variables_impl(const Expr& e,
                                                                   const std::vector<std::string>& vars);

// Over the sorted names of all symbols of e (no value without a symbol).
std::optional<Poly<Rational>> expr_to_polynomial(Context& ctx, const Expr& e);

// Degree in var, or -1 when e is no polynomial in var.
int expr_polynomial_degree(Context& ctx, const Expr& e, const std::string& var);

// Leading coefficient in var as a number node (0 when none).
Expr expr_leading_coefficient(Context& ctx, const Expr& e, const std::string& var);

// A shared integer 0.
const mpz_class& mpz_zero_constant();

}  // namespace tovalix

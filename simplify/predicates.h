// Function predicates shared by the rewrite passes, and small exact helpers.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/expr.h"

namespace tovalix {

// True when e or any operand at any depth is a call of one of the names.
bool contains_function_named(const Expr& e, const std::vector<std::string>& names);

bool contains_number_sequence_call(const Expr& e);
bool contains_legendre_call(const Expr& e);
bool contains_orthogonal_polynomial_call(const Expr& e);
bool contains_hypergeometric_2f1_call(const Expr& e);
bool contains_error_function_call(const Expr& e);
bool contains_bessel_call(const Expr& e);
bool contains_step_function_call(const Expr& e);
bool contains_zeta_call(const Expr& e);
bool contains_gamma_call(const Expr& e);
bool contains_sqrt_call(const Expr& e);
bool contains_log_call(const Expr& e);
bool contains_trig_or_hyperbolic_call(const Expr& e);

// Structural test: e is a polynomial in var with numeric coefficients.
bool expr_is_polynomial_in(const Expr& e, const std::string& var);

// r with Gamma(n + 1/2) = r * sqrt(pi); always engaged.
std::optional<Rational> gamma_half_integer_coefficient(long n);

// Value of the finite continued fraction [a0; a1, ..., am]; 0 for no terms.
Rational continued_fraction_value(const std::vector<mpz_class>& terms);

}  // namespace tovalix

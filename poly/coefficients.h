// Coefficient lookup in a polynomial and its constant term.
#pragma once

#include <string>
#include <vector>

#include "poly/poly.h"

namespace tovalix {

// Copy of the coefficient of the term whose monomial equals m (same number of
// exponents, equal one by one), or 0.
template <typename T>
T coefficient_of(const Poly<T>& p, const Monomial& m);
template <>
Rational coefficient_of<Rational>(const Poly<Rational>& p, const Monomial& m);

// Copy of the coefficient of the first term whose exponents are all 0, or 0.
template <typename T>
T constant_term(const Poly<T>& p);
template <>
Rational constant_term<Rational>(const Poly<Rational>& p);

// Copy of the coefficient of x^e, x the first variable (the first term whose
// exponent of x is e), or 0; meant for a polynomial in x alone.
Rational coefficient_of_power(const Poly<Rational>& p, uint32_t e);

// c[k] = the coefficient of x^k, x the first variable, for a polynomial in x
// alone; at least one entry ({0} for the zero polynomial).
std::vector<Rational> dense_coefficients(const Poly<Rational>& p);

// The polynomial sum c[k] x^k in vars, x the first of them.
Poly<Rational> poly_from_dense(const std::vector<Rational>& c, const std::vector<std::string>& vars);

}  // namespace tovalix

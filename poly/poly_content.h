// Content, primitive part, evaluation at rational points and substitution of a value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// The polynomial in the first of `vars` with the integer coefficients c,
// lowest degree first (zeros allowed anywhere).
Poly<Rational> univariate_from_integers(const std::vector<mpz_class>& c, const std::vector<std::string>& vars);

// gcd of the numerators over lcm of the denominators, never negative; 0 for the zero polynomial.
template <typename T>
T content(const Poly<T>& p);
template <>
Rational content<Rational>(const Poly<Rational>& p);

// p divided by its content (signs kept); a copy when the content is 0 or 1.
template <typename T>
Poly<T> primitive_part(const Poly<T>& p);
template <>
Poly<Rational> primitive_part<Rational>(const Poly<Rational>& p);

// Value of p with values[i] for variable i; Error 102 "evaluate_polynomial:
// values count != variables count" on a count mismatch.
Rational evaluate_polynomial(const Poly<Rational>& p, const std::vector<Rational>& values);

// Value with every variable set to x (for one variable: p(x)).
Rational evaluate_univariate(const Poly<Rational>& p, const Rational& x);

// p with v put for variable i, over the other variables (all of them when i
// is past the last); coinciding terms merged.
template <typename T>
Poly<T> substitute_value(const Poly<T>& p, std::size_t i, const T& v);
template <>
Poly<Rational> substitute_value<Rational>(const Poly<Rational>& p, std::size_t i, const Rational& v);

}  // namespace tovalix

// Coefficient lookup in a polynomial and its constant term.
#pragma once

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

}  // namespace tovalix

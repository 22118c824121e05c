// Factorisation of polynomials in one variable over a number field K, and
// the univariate operations over K it rests on.
#pragma once

#include <utility>
#include <vector>

#include "numberfield/number_field_element.h"

namespace tovalix {

// P(x + c), P in one variable.
Poly<NumberFieldElement> taylor_shift(const Poly<NumberFieldElement>& P, const NumberFieldElement& c);

// The monic gcd over K of two polynomials in one variable (the first);
// zero when both are zero.
Poly<NumberFieldElement> univariate_gcd_euclidean(Poly<NumberFieldElement> a, Poly<NumberFieldElement> b);

// The monic irreducible factors of P over K with their multiplicities; the
// product of factor^multiplicity times the leading coefficient of P is P.
// Trager's method: the square-free parts of P are shifted, x -> x - s a for
// s = 0, 1, -1, 2, ..., until the norm N(x) = res_t(P(x - s t), f(t)) is
// square-free (finitely many s fail); N is factored over Q and each factor's
// gcd with the shifted part over K is one irreducible factor (Trager,
// "Algebraic factoring and rational function integration", 1976). P must be
// a polynomial in one variable over a field given by an irreducible f
// (Error 100 otherwise); the zero polynomial gives the empty list and a
// nonzero constant none.
std::vector<std::pair<Poly<NumberFieldElement>, int>> factor_over_number_field_with_multiplicities(
    const Poly<NumberFieldElement>& P);

// The distinct monic irreducible factors of P over K (without
// multiplicities); the zero polynomial gives the empty list, a nonzero
// constant the list holding 1.
std::vector<Poly<NumberFieldElement>> factor_over_number_field(const Poly<NumberFieldElement>& P);

}  // namespace tovalix

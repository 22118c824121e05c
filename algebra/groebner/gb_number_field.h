// Groebner bases over an algebraic number field K = Q(a), a a root of an
// irreducible polynomial over Q: the engines' Buchberger loop over a
// coefficient policy whose values are the elements of K.
#pragma once

#include <string>
#include <vector>

#include "numberfield/number_field_element.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced Groebner basis over Q(a) of the generators, written over Q in
// their variables, one of which, `alpha`, stands for a (the minimal
// polynomial is a polynomial in `alpha` alone, of degree at least 1; a
// non-monic one is made monic).  Computed in the generators' order on the
// other variables; each element is monic over Q(a) and written with powers of
// `alpha` below the degree of the minimal polynomial, over the other
// variables followed by `alpha`, greatest leading monomial under lex first.
// An empty or all-zero list gives [0 over "x"].  Errors: 102 for different
// variable lists, 100 when `alpha` is not among them or the minimal
// polynomial is no polynomial in `alpha` of positive degree, 200 when it is
// not irreducible (an inverse meets a zero divisor), 304 at the deadline, 302
// when TOVALIX_MAX_GROEBNER_PAIRS pairs do not finish the basis.
std::vector<Poly<Rational>> groebner_basis_number_field(const std::vector<Poly<Rational>>& generators,
                                                        const Poly<Rational>& minimal_polynomial,
                                                        const std::string& alpha);

// The same over K itself: generators with coefficients in one number field
// (Error 102 for another field or other variable lists; Error 100 when the
// field's polynomial is reducible), the reduced basis over their variables
// in their order, each element monic, greatest leading monomial under lex
// first. An empty or all-zero list gives [0 over "x"].
std::vector<Poly<NumberFieldElement>> groebner_basis_number_field(std::vector<Poly<NumberFieldElement>> generators);

}  // namespace tovalix

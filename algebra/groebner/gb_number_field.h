// Groebner bases over an algebraic number field Q(a), a a root of a monic
// irreducible polynomial over Q: the engines' Buchberger loop over a
// coefficient policy whose values are polynomials in a of degree below that of
// the minimal polynomial (the power basis).
#pragma once

#include <string>
#include <vector>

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

}  // namespace tovalix

// Partial fractions of rational functions in one variable over integer roots of the denominator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "poly/poly.h"
#include "poly/rational_function.h"

namespace tovalix {

// coefficient/(x - root)^multiplicity, or, when `denominator` has terms,
// numerator/denominator; x is the first variable of the rational function.
struct PartialFractionTerm {
    Rational coefficient{0};
    Rational root{0};
    int32_t multiplicity = 1;
    Poly<Rational> numerator{Rational(0), {"x"}};
    Poly<Rational> denominator{Rational(0), {"x"}};
};

// x_0 over `variables` (the constant 1 over no variables for an empty list).
Poly<Rational> first_variable_polynomial(std::vector<std::string> variables);

// N/D = sum c_i/(x - r_i) for a constant N over a D with distinct integer roots
// in [-bound, bound]: records {N/D'(r), r, 1} by ascending root; empty for N = 0.
// Error 400 "apart slice requires constant numerator" for a nonconstant N,
// "denominator does not split into distinct integer roots" otherwise.
std::vector<PartialFractionTerm> apart_integer_roots(const RationalFunction& f, int bound);

// The complete decomposition of N/D with deg N < deg D over the integer roots of
// D (any multiplicity m: records {c_k, r, k} for k = m down to 1, zero c_k left
// out) and at most one remaining quadratic factor q (one record with the
// numerator P, deg P < 2, and the denominator q), so the records always sum
// to N/D. Roots are searched in [-B, B], B = |constant term of D| + 10 within
// [50, 5000]. Error 400: "apart_rational_function: numerator degree not below
// denominator degree" (a polynomial part, including a constant denominator
// under a nonzero numerator), "denominator does not split into distinct
// integer roots" (a remaining factor of degree 1 or above 2), "apart:
// polynomials in one variable only".
std::vector<PartialFractionTerm> apart_rational_function(const RationalFunction& f);

}  // namespace tovalix

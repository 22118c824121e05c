// Factorisation of polynomials in one variable over a quadratic field Q(√d).
#pragma once

#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// One entry of a factorisation over Q(√d): a polynomial over Q (irreducible
// over Q, or the constant), or the monic linear factor x - (u + v·√d).
struct SqrtExtensionFactor {
    bool over_extension = false;
    Poly<Rational> polynomial;  // when !over_extension
    Rational rational_part;     // u, when over_extension
    Rational sqrt_part;         // v, when over_extension
};

// The factors of p (one occurring variable at most) over Q(√d): the
// irreducible factors over Q in the order of factor_univariate_impl, each
// repeated by its multiplicity, where every quadratic a·x^2 + b·x + c whose
// discriminant is d times the square of a rational s is replaced by
// x - (-b + s√d)/(2a) and x - (-b - s√d)/(2a), in that order; then the
// constant that makes the product p: the content, the sign and the leading
// coefficient a of every split copy, one entry when it is not 1. Factors of
// degree 3 and more are not split. The zero polynomial gives no entry.
// Error 201 "division by zero" when d is 0 and a quadratic factor is tested.
std::vector<SqrtExtensionFactor> factor_over_sqrt_polynomial(const Poly<Rational>& p, const Rational& d);

}  // namespace tovalix

// Factorisation of polynomials in one variable over a quadratic field Q(√d).
#pragma once

#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// One entry of a factorisation over Q(√d): a polynomial over Q (irreducible
// over Q(√d), or the constant), or a monic factor A + √d·B with A, B over Q
// and B not zero. Factors over the extension come in conjugate pairs: the
// entry A + √d·B is followed by A - √d·B, whose product A^2 - d·B^2 is the
// irreducible factor over Q they split.
struct SqrtExtensionFactor {
    bool over_extension = false;
    Poly<Rational> polynomial;       // the factor over Q, or A
    Poly<Rational> sqrt_polynomial;  // B, when over_extension
};

// The factors of p (one occurring variable at most) over Q(√d), complete:
// the irreducible factors over Q in the order of factor_univariate_impl, each
// repeated by its multiplicity, where every one that splits over Q(√d) is
// replaced by its two conjugate monic factors. A quadratic a·x^2 + b·x + c
// splits when its discriminant is d times the square of a rational s, into
// x - (-b + s√d)/(2a) and x - (-b - s√d)/(2a), in that order; one of even
// degree 4 or more by Trager's norm method (B. M. Trager, "Algebraic
// factoring and rational function integration", SYMSAC 1976): for the first
// k = 1, 2, ... whose norm N(x) = f(x - k√d)·f(x + k√d) is square-free, f
// splits exactly when N does over Q, and the gcd over Q(√d) of f(x - k√d)
// with a factor of N, shifted back, is a factor of f. Odd degrees never
// split. When d is a rational square Q(√d) is Q and only the quadratic rule
// applies. Last comes the constant that makes the product p: the content,
// the sign and the leading coefficient of every split factor, one entry when
// it is not 1. The zero polynomial gives no entry. Error 201 "division by
// zero" when d is 0 and a quadratic factor is tested.
std::vector<SqrtExtensionFactor> factor_over_sqrt_polynomial(const Poly<Rational>& p, const Rational& d);

}  // namespace tovalix

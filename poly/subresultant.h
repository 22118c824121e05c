// Subresultant chains of univariate polynomials and the gcd taken from them.
#pragma once

#include <vector>

#include "poly/poly.h"

namespace tovalix {

// The operand of higher degree (the first on a tie), the other, then each
// nonzero remainder of the subresultant pseudo-remainder sequence, and the
// leading coefficient of each remainder. Error 400 "subresultant chain
// requires univariate polynomials" unless each variable list holds one name.
struct SubresultantChain {
    std::vector<Poly<Rational>> polynomials;
    std::vector<Rational> leading_coefficients;
};
SubresultantChain subresultant_chain(const Poly<Rational>& a, const Poly<Rational>& b);

// The monic gcd from the last nonzero entry of the chain (content removed);
// the zero polynomial over a's variables when both are zero.
Poly<Rational> univariate_gcd_subresultant(const Poly<Rational>& a, const Poly<Rational>& b);

}  // namespace tovalix

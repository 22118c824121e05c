// Division with remainder and pseudo-remainder of polynomials over the rationals.
#pragma once

#include <utility>

#include "poly/poly.h"

namespace tovalix {

// (q, r) with a = q*b + r. For polynomials in one variable deg r < deg b; in
// general no term of r is divisible by the Lex-leading term of b (the division
// always ends). Error 201 "Poly: division by zero" when b is zero. Operands
// over different variable lists are brought to the merged list first.
std::pair<Poly<Rational>, Poly<Rational>> divide_univariate(const Poly<Rational>& a, const Poly<Rational>& b);

// The quotient of divide_univariate.
Poly<Rational> quotient_univariate(const Poly<Rational>& a, const Poly<Rational>& b);

// lc(b)^(deg a - deg b + 1) * a mod b; a copy of a when b or a is zero or
// deg a < deg b. Error 303 "pseudo_remainder: leading coefficient power
// exceeds bit limit" when the multiplier's numerator exceeds the coefficient
// bound of the process-wide limits.
Poly<Rational> pseudo_remainder(const Poly<Rational>& a, const Poly<Rational>& b);

}  // namespace tovalix

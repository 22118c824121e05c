// Division of polynomials in several variables over the rationals:
// pseudo-division in one variable and exact division.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "poly/poly.h"

namespace tovalix {

// The coefficient of x_i^e in p, over p's variables (exponent i zero).
Poly<Rational> coefficient_of_power(const Poly<Rational>& p, std::size_t i, uint32_t e);

// Pseudo-division in variable i with the full leading coefficient lc of b in
// x_i (a polynomial in the other variables): returns (q, r) with
// lc^(da - db + 1) * a = q * b + r and deg_i r < db = deg_i b, da = deg_i a.
// Runs to completion (at most da - db + 1 steps) under the thread's deadline.
// A zero b, a zero a or da < db gives (0, a). Operands over different
// variable lists are brought to the merged list. Error 303 "divide_multivariate:
// coefficient explosion detected" when a numeric multiplier exceeds the
// coefficient bound of the process-wide limits.
std::pair<Poly<Rational>, Poly<Rational>> divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b,
                                                              std::size_t i);

// The r of divide_multivariate (the message names pseudo_remainder_multivariate).
Poly<Rational> pseudo_remainder_multivariate(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t i);

// q with a = q * b, over a's variables. Recursive division by the leading
// coefficient in the first variable of b, so it always ends: at most
// deg a - deg b + 1 steps per variable level. Error 201
// "exact_divide_multivariate: division by zero" for a zero b, Error 200
// "exact_divide_multivariate: not an exact division" when b does not divide a,
// Error 303 "exact_divide_multivariate: coefficient explosion" when a quotient
// coefficient exceeds the coefficient bound of the process-wide limits.
Poly<Rational> exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b);

// The quotient when b (nonzero) divides a, else nothing; no coefficient bound.
std::optional<Poly<Rational>> try_exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b);

}  // namespace tovalix

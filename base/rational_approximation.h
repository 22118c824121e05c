// The best rational with a bounded denominator for a double: its continued fraction read exactly.
#pragma once

#include <cstdint>

#include "base/rational.h"

namespace tovalix {

// The continued-fraction reading of x with denominators at most
// max_denominator (at least 1). The exact binary value of x is expanded in
// GMP integers, so no rounding of intermediate quotients enters. At most 20
// partial quotients are taken; the expansion stops before a partial
// quotient or a convergent denominator greater than max_denominator (equal
// ones are taken) and ends with the current convergent once the fractional
// part of the complete quotient is below 1e-12 (the expansion of a double
// that is the nearest one to a small fraction such as 1/3 or 0.1 ends there
// with that fraction). The result is that convergent p/q with the sign of x;
// its error is below 1/(q*q'), q' the next convergent's denominator, so
// below 1/q^2 and, when the stop came from the bound, below
// 1/(q*max_denominator). When even the integer part of |x| exceeds
// max_denominator, the result is the nearest multiple of 1/max_denominator
// (error at most 1/(2*max_denominator)). 0 for 0, NaN and infinities.
Rational rational_from_double(double x, std::uint32_t max_denominator);

}  // namespace tovalix

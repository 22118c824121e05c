// Roots in radicals of irreducible cubic and quartic characteristic polynomials, split into real and imaginary parts.
#pragma once

#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "ode/constant_coefficients.h"

namespace tovalix {

// Appends the roots of the irreducible polynomial sum d[k]*r^k of degree 3
// or 4 (rational coefficients) to `out`, each with the given multiplicity: a
// real root alone, a conjugate pair once with its positive imaginary part.
// False (nothing appended) when a sign that decides the split cannot be
// settled.
bool radical_roots_of_irreducible(Context& ctx, const std::vector<Rational>& d, int multiplicity,
                                  std::vector<RealSplitRoot>& out);

}  // namespace tovalix

// Closed forms of the integrals of 1/(x^4 + 1) and 1/(x^4 - 1).
#pragma once

#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// An IntegrationRule outside the table. It takes a power D^-1 whose base D is
// a sum of one number c and powers x^4 (no other term: 2x^4 + 1, x^4 + x + 1
// and x^4 + a are refused), with c = 1 or c = -1:
//   c = 1:  (sqrt(2)/8)*log((x^2 + sqrt(2)x + 1)/(x^2 - sqrt(2)x + 1))
//           + (sqrt(2)/4)*(atan(sqrt(2)x + 1) + atan(sqrt(2)x - 1)),  "∫1/(x⁴+1) dx"
//   c = -1: (1/4)log(x - 1) - (1/4)log(x + 1) - (1/2)atan(x),          "∫1/(x⁴-1) dx"
// The method texts name x whatever var is. Nothing for anything else.
std::optional<IntegrationResult> integrate_quartic_reciprocal(Context& ctx, const Expr& integrand,
                                                              const std::string& var);

}  // namespace tovalix

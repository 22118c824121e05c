// The front door of indefinite integration.
#pragma once

#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

// Tries, in order: every term of a sum as a polynomial term ("term-by-term
// polynomial integration"), the whole integrand as one ("polynomial
// integration"), the rules of slots 0 and 1, the trigonometric quotients
// ("trig-quotient sin^n/cos"), and then integrate_risch, whose
// ok, value, method and non-elementary flag it returns as they are. The
// integrand is not simplified here. Every antiderivative it answers, and
// every closed form a verdict carries, has passed the antiderivative check
// once, where it was built (the polynomial terms are exact by construction):
// callers show the value without checking it again. Errors of the stages
// pass to the caller.
BasicIntegrationResult integrate_basic(Context& ctx, const Expr& integrand, const std::string& var);

// The same steps with the full record: the verdict flag of integrate_risch
// is kept for callers that print a verdict's closed form (Ei(2·x)).
IntegrationResult integrate_front_door(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix

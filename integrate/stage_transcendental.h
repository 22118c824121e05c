// The transcendental stage: logarithms, exponentials and products of such factors.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"

namespace tovalix {

// The last heavy stage of integrate_risch. Strategies in order, the first
// with a result ends the stage:
//  1. the rule table (counted when ok or non_elementary);
//  2. linearity: each term of a sum by integrate_risch, "linearity"; when a
//     term fails (a term's verdict included: it is no verdict on the sum),
//     the terms R_i(x)·e^(ax) gathered for the Risch equation
//     (integrate_exp_sum), else the failure with that term's text;
//  3. a numeric factor c: c·∫rest, "constant factor";
//  4/6. R·log(x) by parts: V = ∫R, then V·log(x) − ∫V/x, "∫R·log(x) via
//     integration by parts"; the Li₂ verdict only when ∫V/x is itself a
//     verdict (a mere failure goes on);
//  5. log(g), g ≠ x: x·log(g) − ∫x·g'/g, "∫log(f(x)) via integration by parts";
//  7. the exponential strategies (stage_exponential.h) for each exp factor;
//  8. 1/(c·g·h) with g' = k/h (exactly two factors besides numbers):
//     log(g)/(c·k), "∫f'/f = log|f| (compound denominator)";
//  9. rest·g^-1 with rest/g' free of x: (rest/g')·log(g), "∫f'/f = log|f|";
// 10. a product of two factors by parts, both orders ("integration by parts");
// 11. sin(log x), cos(log x) in closed form;
// 12. integrate_rational; else {!ok, f, "requires deeper Risch implementation"}.
// An Error of integrate_rational is a failure; other Errors pass.
IntegrationResult integrate_transcendental(Context& ctx, const Expr& f, const std::string& var);

}  // namespace tovalix

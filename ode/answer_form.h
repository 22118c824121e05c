// The form in which ODE answers are shown (multiplied out when small, exponentials merged) and the simplifier settings the solvers work with.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"
#include "simplify/pipeline.h"

namespace tovalix {

// e expanded and collected (C*x + x^3/2 rather than x*(C + x^2/2)) when that
// stays within a small number of terms, with the exp factors of every
// product merged into one (exp(-x^2/2)*exp(x^2/2) is 1); e simplified
// canonically otherwise. Errors of the simplifier other than its limits pass.
Expr ode_answer_form(Context& ctx, const Expr& e);

// The pipeline's settings for the solvers' intermediate results, one for all
// of them: multiplied out only when expand is set, and then to at most 10000
// terms.
SimplifyOptions ode_simplify_options(bool expand);

}  // namespace tovalix

// The product-to-sum stage: sin and cos of rational multiples of x, two factors.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"

namespace tovalix {

// f = F1·F2, each sin(k·x) or cos(k·x) (match_sin_cos_of_multiple), a mixed
// product read sine first: the two halves of the product-to-sum identity,
// each integrated by integrate_transcendental; both ok gives their sum with
// "trig product-to-sum (sin·sin)", "(sin·cos)" or "(cos·cos)". Otherwise
// {!ok, f, "", !non_elementary}.
IntegrationResult integrate_trig_product_to_sum(Context& ctx, const Expr& f, const std::string& var);

}  // namespace tovalix

// The antiderivative the integrate command shows: the front door's answer, or nothing.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The antiderivative of integrand in var from the front door, which has
// checked it: an elementary one, or the special-function form that a
// non-elementary verdict carries (Ei(2*x) for exp(2*x)/x); nothing when no
// method succeeds, the verdict carries the integrand, or the check did not
// confirm the answer (the engine then answers the unevaluated Int(f, x)).
// Errors other than "no method applies" (limits, expansions past their term
// limit) pass.
std::optional<Expr> integrate_checked(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix

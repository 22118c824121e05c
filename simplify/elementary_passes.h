// Elementary rewrite passes: square roots, logarithms, trigonometric power reduction, tan/cot/sec/csc through sin and cos.
#pragma once

#include <optional>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

Expr simplify_pass_square_roots(Context& ctx, const Expr& e);
Expr simplify_pass_logarithms(Context& ctx, const Expr& e);
Expr expand_logarithms(Context& ctx, const Expr& e);

// Every product holding several exp factors (an exp to an integer power
// counts as its argument times that power) gets one exp of the sum of their
// arguments, canonically simplified; bottom-up. exp(-x^2/2)*exp(x^2/2) is 1, exp(x)^2
// is exp(2*x); integer multiples of logarithms leave the exp as powers
// (exp(x - 2*log(u)) is u^-2*exp(x)).
Expr merge_exponentials(Context& ctx, const Expr& e);
Expr simplify_pass_trig_power_reduction(Context& ctx, const Expr& e);
Expr simplify_pass_trig_to_sin_cos(Context& ctx, const Expr& e);

// tan(u), cot(u), sec(u) or csc(u) written through sin(u) and cos(u); nothing
// for any other node.
std::optional<Expr> trig_call_as_sin_cos(Context& ctx, const Expr& call);

}  // namespace tovalix

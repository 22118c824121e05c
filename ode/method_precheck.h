// What each method of the linear solver chain requires of the coefficients, and why it refuses.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Whether the coefficient vector a0..an (a_k multiplies the k-th
// derivative) meets the preconditions of the method named by `tag`: the
// empty string when it does, else the message saying what is missing. The
// context, rhs and x are not consulted. A number is an integer or rational
// leaf; the counts are lower bounds (a longer vector passes).
//
//   tag                        passes when
//   "constant_coefficients"    every coefficient is a number (an empty vector too)
//   "first_order_linear"       at least 2 coefficients
//   "first_order_separable"    at least 2 coefficients
//   "bernoulli"                at least 2 coefficients
//   "euler_cauchy"             at least 3 coefficients and a0, a1, a2 numbers
//   "second_order_linear"      at least 3 coefficients
//   "variation_of_parameters"  at least 3 coefficients
//   "frobenius"                at least 3 coefficients
//   "laplace"                  at least 1 coefficient, all numbers
//   "exact", "homogeneous" and any other tag always pass.
//
// Never throws on its own account; keeps no state.
std::string ode_method_precheck(const std::string& tag, Context& ctx, const std::vector<Expr>& coeffs,
                                const Expr& rhs, const std::string& x);

}  // namespace tovalix

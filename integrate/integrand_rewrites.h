// Helpers the integration drivers apply to an integrand: the function-call test, powers of e as exp,
// integration of one polynomial term, and tan/cot/sec/csc written through sin and cos.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// True when e or any node below it is a Function node (depth first, stopping
// at the first one); false for leaves and for an empty handle.
bool contains_function_call(const Expr& e);

// Every power whose base is the Symbol e or E becomes exp of its (rewritten)
// exponent, at any depth; other Add, Mul, Pow and Function nodes are rebuilt
// only when an operand changed. A lone Symbol e stays a symbol.
Expr rewrite_e_powers_to_exp(Context& ctx, const Expr& e);

// The antiderivative of one monomial term in var, x the Symbol var:
//   t free of var                 -> t*x
//   x^n, n a number               -> log(x) for n = -1, else (1/(n+1))*x^(n+1)
//   product of factors free of var and powers x^n (or x)
//                                 -> each power integrated as above, the
//                                    coefficients 1/(n+1) gathered in front
// Nothing for the bare x (left to the rule table), sums, calls, and powers
// whose base is not x or whose exponent is not a number. A product with two
// powers of x (outside canonical form) gives nothing: integrating each factor
// on its own would be wrong.
std::optional<Expr> integrate_polynomial_term(Context& ctx, const Expr& term, const std::string& var);

// tan(u) -> sin(u)*cos(u)^-1, cot(u) -> cos(u)*sin(u)^-1, sec(u) -> cos(u)^-1,
// csc(u) -> sin(u)^-1 (u not rewritten); a numeric power of such a call is the
// rewritten call to that power, an integer power of tan or cot the product of
// the powers of its two factors (tan(u)^-1 -> sin(u)^-1*cos(u)); Add, Mul and Pow nodes are rebuilt from their
// rewritten operands; every other node, a Function node included, is returned
// unchanged.
Expr rewrite_trig_as_sin_cos(Context& ctx, const Expr& e);

}  // namespace tovalix

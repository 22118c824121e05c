// Symbolic differentiation: one derivative, the n-th derivative and mixed derivatives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expr/expr.h"

namespace tovalix {

class Context;

// The derivative of e with respect to the Symbol named var, built with the
// Context's node builders (canonical when the Context canonicalises; no
// simplifier runs). A function call in which var does not occur, a constant
// such as Pi among them, has the derivative 0, also when the function has no
// rule. Nothing is cached between calls; within one call every distinct node
// is differentiated once (keyed by node identity).
// Errors: 100 for an empty expression or an empty variable name; 400
// "derivative rule not implemented for Function" for a function without a rule
// (floor, sign, Polygamma, ...), for the order of Polylog, BesselJ, BesselY,
// BesselI or LegendreP depending on var, and for Int not taken in var;
// 300 when the expression exceeds the node limit; the builders' own errors.
// Works without recursion, so deep expressions cannot exhaust the stack.
Expr differentiate(Context& ctx, const Expr& e, const std::string& var);

// The largest order differentiate_n accepts (the process-wide max_depth limit,
// TOVALIX_MAX_DEPTH): the n-th derivative is n nested derivatives.
std::int64_t max_derivative_order();

// Error 300 "derivative order <n> exceeds the limit of <max>" when n is above
// max_derivative_order(); checked before an n-th derivative is set up.
void require_derivative_order_within_limit(std::uint64_t n);

// The order n of an n-th derivative read from an expression: a non-negative
// Integer node not above max_derivative_order(). Error 100 "derivative order
// must be a non-negative integer" otherwise, Error 300 "derivative order <n>
// exceeds the limit of <max>" when it is too large, whatever its size.
std::int64_t derivative_order_from_expr(const Expr& n);

// A derivative with equal factors merged into powers (combine_like_factors)
// and like terms collected (collect_like_terms). The product rule writes every
// term out, so a derivative shows "c*u - c*u" until this runs, and repeated
// differentiation without it doubles the terms at every step.
Expr collect_derivative_terms(Context& ctx, const Expr& d);

// The n-th derivative: differentiate applied n times in a row (n = 0 gives e),
// each derivative put through collect_derivative_terms before the next one is
// taken. The same errors as derivative_order_from_expr for a negative or too
// large n; once a derivative is a number the remaining ones are 0 at once.
Expr differentiate_n(Context& ctx, const Expr& e, const std::string& var, std::int64_t n);

// The mixed derivative: differentiate once by each variable, in list order,
// collected after each step as in differentiate_n. A list longer than
// max_derivative_order() is refused before any work with the Error 300 of an
// order that large.
Expr differentiate_mixed(Context& ctx, const Expr& e, const std::vector<std::string>& vars);

}  // namespace tovalix

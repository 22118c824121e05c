// Taylor series of an expression in one variable about a rational point, with exact coefficients.
#pragma once

#include <cstddef>
#include <string>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The message of the Error raised when the expansion does not exist at the
// point: a coefficient is infinite or undefined there (log(x) or 1/x about 0,
// sqrt(x) about 0), or the expression is not real there (log(x) about -1).
inline constexpr const char* kNotAnalyticMessage = "taylor: not analytic at the point";

// The largest order series_expand accepts in ctx: the nesting limit
// (TOVALIX_MAX_DEPTH), as for the n-th derivative, whose value it holds.
std::size_t max_series_order(const Context& ctx);

// The Taylor polynomial of f in var about x = a up to (x - a)^order:
//
//   canonical_simplify(c_0 + c_1·(x - a) + ... + c_n·(x - a)^n + O((x - a)^(n+1)))
//
// with c_k = f^(k)(a)/k! exact (symbols, exp(1), sqrt(2), ... stay as they
// are; nothing is rounded). Order 0 gives c_0 alone, without the O term.
//
// The coefficients come from truncated power-series arithmetic over the
// expression tree (sums, products, quotients, powers, the elementary
// functions and their inverses; any other function of one argument through
// its own derivatives at the inner value); an expression with a function of
// several arguments that depend on var is expanded by repeated
// differentiation instead. Both give the same values. A removable
// singularity (sin(x)/x, coth(x) - 1/x about 0) is expanded as its
// continuous extension.
//
// Errors: 200 kNotAnalyticMessage when the expansion does not exist at the
// point; 300 "taylor: order N exceeds the limit of M" above
// max_series_order; 100 for an empty var; 400 "derivative rule not
// implemented for ..." for a function without a derivative rule; 300 from
// the simplifier and the expansion limits; 304 past the wall-clock limit.
Expr series_expand(Context& ctx, const Expr& f, const std::string& var, const Rational& point, unsigned order);

}  // namespace tovalix

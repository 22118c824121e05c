// compute_limit: the limit of an expression as one variable tends to a finite or infinite point.
#pragma once

#include <optional>
#include <string>

#include "calculus/infinity.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The limit of f as the Symbol named var tends to the point.
//
// Result: a finite expression (canonical, free of var, of auxiliary symbols
// and of "inf"), or the marker +inf / -inf (make_signed_infinity). Points carry
// no side: where only one side has a limit the answer is the value from the
// right of a finite point (1/x at 0 is +inf, sign(x) at 0 is 1).
//
// Method: a finite number point whose plain value exists is answered by it
// (evaluate_at_limit_point); a 0/0 or c/0 quotient there is tried by
// lhopital_step. Otherwise the point is moved to 0 from the right (x = a + t)
// or to +inf (x = -t for -inf), and the limit is composed from the limits of
// the operands in the extended reals: continuity of the elementary functions,
// their values at +-inf, signs from MPFR (constant_sign; an undecided sign
// decides nothing) and the side from which an operand tends to 0. Indeterminate
// forms are resolved by exact rational-function limits, combined logarithms,
// conjugates of square roots, common factors, dominant terms, the logarithm
// of positive products, and L'Hôpital's rule (at most max_lhopital_depth
// levels).
//
// Errors: 100 when f holds the Symbol "inf" (it stands for infinity), when
// the point holds var or is a vector; 300 "the limit computation exceeds its
// step budget" (kMaxLimitSteps, shared by nested calls); 400 "limit recursion depth exceeded" for more than 8
// nested calls on one thread; 400 "limit computation not supported for this
// expression" when no rule decides (an oscillating or undecidable limit, a
// sign that MPFR cannot settle, an unknown function); 304 at the thread's
// wall-clock deadline. When TOVALIX_DEBUG_LIM is set, traces go to stderr.
Expr compute_limit(Context& ctx, const Expr& f, const std::string& var, const LimitPoint& point);

// The same with the point as an expression: the markers +inf and -inf are the
// infinite points, anything else a finite point (limit_point_from_expr).
Expr compute_limit(Context& ctx, const Expr& f, const std::string& var, const Expr& point);

// The side from which the variable approaches a finite point.
enum class LimitSide { right, left };

// The one-sided limit of f as the Symbol named var tends to the point from
// the given side. From the left, f(a - t) is taken as t tends to 0 from the
// right (1/x at 0 from the left is -inf); from the right, compute_limit's own
// approach. At +inf only the left side exists and at -inf only the right:
// the other side is Error 100. Other errors as compute_limit.
Expr compute_one_sided_limit(Context& ctx, const Expr& f, const std::string& var, const Expr& point,
                             LimitSide side);

// One L'Hôpital step at a finite point for e = N*D^-1 (split_numerator_denominator)
// whose parts have plain values (evaluate_at_limit_point) a and b there:
// b != 0 gives a/b; a != 0, b = 0 gives +-inf when D' has a nonzero value at the
// point (the sign of a*D'(point), the side to the right); a = b = 0 continues
// with N'*D'^-1 at depth + 1 up to max_lhopital_depth. Nothing otherwise, and
// always nothing at an infinite point (it has no values). Errors of
// differentiate pass through.
std::optional<Expr> lhopital_step(Context& ctx, const std::string& var, const LimitPoint& point, const Expr& e,
                                  int depth);

}  // namespace tovalix

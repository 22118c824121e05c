// Taylor coefficients of an expression by truncated power-series arithmetic over its tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The coefficients c_0 .. c_order of f about var = point (c_k the coefficient
// of (var - point)^k), each canonical_simplify'd, or no value when f holds a
// function of several arguments that depend on var (the caller then
// differentiates). Sums and products are carried as quotients of series and
// divided only where a value is needed, after cancelling the common power of
// (var - point): a removable singularity (sin(x)/x, coth(x) - 1/x) gives the
// expansion of its continuous extension.
//
// Errors: 200 "taylor: not analytic at the point" for a pole, a branch point
// or a value outside the real numbers at the point; 400 from differentiate
// for a function of one argument without a derivative rule; the
// simplifier's and expansion's limits; 304 past the wall-clock limit.
std::optional<std::vector<Expr>> series_coefficients(Context& ctx, const Expr& f, const std::string& var,
                                                     const Rational& point, std::size_t order);

// Whether e holds no symbol but the named constants of the numeric evaluator
// (pi, Pi, PI, e, E, EulerGamma, Catalan): a number, possibly irrational.
bool is_constant_expression(const Expr& e);

// Error 200 "taylor: not analytic at the point" when c is a constant (no free
// symbol but the named constants) whose value is infinite or not real; a
// value the numeric evaluator cannot reach passes.
void require_finite_coefficient(Context& ctx, const Expr& c);

}  // namespace tovalix

// Particular solutions of linear equations with constant coefficients by undetermined coefficients.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Highest power of sin/cos of one argument expanded into a sum of
// frequencies; a higher power is no forcing of this method.
inline constexpr long kMaxTrigForcingPower = 32;

// A particular solution of sum a_k*y^(k) = f (a_0 ... a_n rational, a_n not
// zero) when, after expansion, every term of f is c*x^m*exp(a*x + u)*T with
// c and u free of x, a rational, 0 <= m <= kMaxForcingDegree and T a product
// of powers of sin(b*x), cos(b*x) (b rational, powers up to
// kMaxTrigForcingPower). T is written as a sum of exp(i*beta*x) and each
// term solved with the trial solution x^s*Q(x)*exp(lambda*x), lambda =
// a + i*beta, s the multiplicity of lambda as a root of the characteristic
// polynomial P (the first non-zero Taylor coefficient of P at lambda), Q of
// degree m from the triangular system sum_j P^(j)(lambda)/j! * D^j(x^s Q) =
// x^m; the real part is the answer. Nothing for any other forcing, for an
// expansion past its term limit, or for f = 0 (then the Integer 0).
// Errors of the builders pass.
std::optional<Expr> particular_integral_undetermined(Context& ctx, const std::vector<Rational>& coeffs,
                                                     const Expr& f, const std::string& x);

}  // namespace tovalix

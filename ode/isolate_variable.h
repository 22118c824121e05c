// A separated relation L(v) = R solved for v: every branch, both signs where an even root is taken.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The values w of the symbol v with L(w) = R; empty when L has no shape
// read here. The shapes of L read: log(a) (a = exp(R) solved for v as a
// polynomial equation), atan(v) (tan(R)), c*log(a), a sum of c_i*log(a_i),
// v^e and c*v^e (isolate_power). Any other factor of a product that holds v
// gives no answer: y*log(y) = R is not log(y) = R. Every branch of the
// relation is listed, the first the principal one, so that a condition can
// pick the one it meets; the caller checks each.
std::vector<Expr> isolate_variable(Context& ctx, const Expr& L, const Expr& R, const std::string& v);

// k*v^e = R: the principal root (R/k)^(1/e), followed by its negative when
// e is a number with an even numerator (v^2 = R has v = -R^(1/2) as well;
// for e = p/q with q > 1 the negative holds where the odd root is read as
// the real one), or by the real branch -(-R/k)^(1/e) when e = p/q has odd
// p and q and |p| > 1 (v^3 = R with R < 0 has the real root -(-R)^(1/3),
// where the principal R^(1/3) is not real); empty for e = 0.
std::vector<Expr> isolate_power(Context& ctx, const Expr& k, const Expr& e, const Expr& R);

// log(a) = R, that is a = exp(R) (b = exp(R)^2 for a = b^(1/2) or sqrt(b);
// b = exp(R), then b = -exp(R), for a = abs(b)), solved for v by the
// polynomial solver: both roots of a quadratic (the two signs of its square
// root), the first root of any other degree (the others of a cubic or beyond
// may be complex). An a that holds one square root sqrt(q) of v linearly,
// P + K*sqrt(q), is squared into K^2*q = (exp(R) - P)^2 first (log(u +
// sqrt(1 + u^2)) = R gives u = (exp(R)^2 - 1)/(2*exp(R))); squaring may
// admit a root of P - K*sqrt(q) = exp(R), which the caller's check drops.
// Empty when the solver gives none.
std::vector<Expr> isolate_log_argument(Context& ctx, const std::string& v, const Expr& a, const Expr& R);

}  // namespace tovalix

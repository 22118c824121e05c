// Roots in radicals of polynomials of degree 1 to 4: with rational coefficients
// (linear, quadratic formula, Cardano, Ferrari, every repeated root listed by
// its multiplicity) and with arbitrary expressions as coefficients.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "poly/poly.h"

namespace tovalix {

// Small builders over make_add / make_mul / make_pow; they never simplify.
// negate_expr: a sum is negated term by term (recursively), anything else
// becomes the product [-1, e]. subtract_expr: the sum [a, -b].
// multiply_expr: distributes a over the terms of b when b is a sum (only
// the second factor). divide_expr_by_integer: multiply_expr(1/n, e), n > 0.
// sqrt_expr: sqrt(e). cube_root_expr: e^(1/3) (principal branch).
Expr negate_expr(Context& ctx, const Expr& e);
Expr subtract_expr(Context& ctx, const Expr& a, const Expr& b);
Expr multiply_expr(Context& ctx, const Expr& a, const Expr& b);
Expr divide_expr_by_integer(Context& ctx, const Expr& e, long n);
Expr sqrt_expr(Context& ctx, const Expr& e);
Expr cube_root_expr(Context& ctx, const Expr& e);

// sqrt(v): the number node of the exact root when v >= 0 and its numerator
// and denominator are perfect squares (9/4 gives 3/2, 0 gives 0), else the
// call sqrt(v) of the number node (2, 8/9, and every negative v), not
// simplified.
Expr rational_sqrt_expr(Context& ctx, const Rational& v);

// The exact rational cube root of v when there is one (of either sign).
std::optional<Rational> rational_cube_root(const Rational& v);

// True when e expands and simplifies to the number 0. The coefficients these
// closed forms receive are polynomials in their symbols, for which the test
// decides. Error 300 when the expansion exceeds its term limit.
bool is_identically_zero(Context& ctx, const Expr& e);

// The roots of monic polynomials whose coefficients are expressions, built
// without simplification. Every root is right for every value of the
// symbols at which the formula is defined, whichever value the principal
// branches of sqrt and ^(1/3) give:
//   solve_quadratic_closed_form(P, Q): x^2 + P x + Q; (-P - s)/2 first,
//     then (-P + s)/2, s = sqrt(P^2 - 4Q).
//   solve_cubic_cardano(a, b, c): x^3 + a x^2 + b x + c, depressed to
//     t^3 + p t + q (x = t - a/3); u = cbrt(-q/2 + sqrt(q^2/4 + p^3/27)) and
//     v = -p/(3u), so that u v = -p/3 ties the two cube roots together
//     (independent principal cube roots are right for one branch choice
//     only); when p is identically 0, u = cbrt(-q) and v = 0. Roots
//     u + v, w1 u + w2 v, w2 u + w1 v (w1, w2 the primitive cube roots of
//     unity), each minus a/3.
//   solve_quartic_ferrari(a, b, c, d): x^4 + a x^3 + b x^2 + c x + d,
//     depressed to t^4 + p t^2 + q t + r (x = t - a/4). When q is
//     identically 0 the biquadratic form: z^2 + p z + r = 0, t = +-sqrt(z).
//     Otherwise y, the first root of the resolvent
//     y^3 - (p/2) y^2 - r y + (p r/2 - q^2/8), S = sqrt(2y - p) (not 0
//     where q is not), T = q/(2S), and the roots of t^2 - S t + y + T and
//     t^2 + S t + y - T.
std::vector<Expr> solve_quadratic_closed_form(Context& ctx, const Expr& P, const Expr& Q);
std::vector<Expr> solve_cubic_cardano(Context& ctx, const Expr& a, const Expr& b, const Expr& c);
std::vector<Expr> solve_quartic_ferrari(Context& ctx, const Expr& a, const Expr& b, const Expr& c,
                                        const Expr& d);

// The two roots of y^2 + m y + k = 0, each plus s: (-m + r)/2 + s, then
// (-m - r)/2 + s, r = sqrt of the simplified m^2 - 4k. Not simplified.
std::vector<Expr> quadratic_roots_shifted(Context& ctx, const Rational& s, const Expr& m, const Expr& k);

// The roots of a polynomial of degree 1 to 4 with rational coefficients and
// the method that gave them.
struct ClosedFormRoots {
    std::vector<Expr> roots;
    std::string method;
};

// The complex roots of p (univariate, in its first variable, degree 1 to 4),
// each simplified and listed as often as its multiplicity. Real roots are
// written with real radicals wherever that is possible:
//   degree 1: "linear equation";
//   degree 2: "quadratic formula", (-a1 + sqrt(D))/(2 a2) first; D = 0 gives
//     the double root twice;
//   degree 3, depressed t^3 + p t + q, discriminant Delta = q^2/4 + p^3/27:
//     Delta = 0 "Cardano cubic (multiple root)": 3q/p (simple) then -3q/(2p)
//     twice, or the triple root when p = q = 0; Delta > 0 "Cardano cubic
//     formula": U = +-cbrt(|q|/2 + sqrt(Delta)) (the radicand of larger
//     magnitude, a positive number, so the real cube root), V = -p/(3U), the
//     real root first; Delta < 0 "Cardano cubic formula (trigonometric
//     form)": Viete's 2 sqrt(-p/3) cos(theta/3 - 2 pi k/3), largest first;
//   degree 4, depressed y^4 + p y^2 + q y + r: q = 0 "biquadratic Ferrari",
//     +-sqrt(z) for both roots z of z^2 + p z + r (each twice when they
//     coincide); otherwise "Ferrari quartic formula" with a root u of the
//     resolvent u^3 + 2p u^2 + (p^2 - 4r) u - q^2 (a rational one when there
//     is one, else its real root), alpha = sqrt(u) and the two quadratic
//     factors y^2 + alpha y + (p + u)/2 - q/(2 alpha) and
//     y^2 - alpha y + (p + u)/2 + q/(2 alpha).
// Error 100 when p is not of degree 1 to 4 in one variable.
ClosedFormRoots closed_form_roots(Context& ctx, const Poly<Rational>& p);

}  // namespace tovalix

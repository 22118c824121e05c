// Kovacic's first case for potentials of degree two with simple and double poles: omega = P1*x + P0 + sum e/(x + k).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// One pole point of the potential: the terms d2/(x + shift)^2 + d1/(x + shift).
struct PoleTerm {
    Rational shift;
    Rational double_pole;
    Rational simple_pole;
};

// r = c0 + c1*x + c2*x^2 + sum over the poles; `ok` false when a term had no
// such shape (the sums are then partial and must not be used).
struct PotentialTerms {
    Rational c0, c1, c2;
    std::vector<PoleTerm> poles;
    bool ok = true;
};

// Adds s*t into acc: a number, a polynomial of degree at most 2 in x, or a
// pole term k*(a*(x + b)^m)^n with numbers k, a, b, n = -1 or -2 and m = 1
// or 2 so that the order m*|n| is 1 or 2; a pole point appears once, in
// the order first met. Any other term clears acc.ok. Errors of the
// polynomial conversion pass.
void collect_potential_term(Context& ctx, const std::string& x, const Expr& t, const Rational& s, PotentialTerms& acc);

// r split into its sums and the terms of products with a sum factor, each
// collected as above; nothing when a term does not fit or r has more than
// three pole points.
std::optional<PotentialTerms> split_potential(Context& ctx, const Expr& r, const std::string& x);

// The chain's step for a2*y'' + a1*y' + a0*y = 0 (a0, a1, a2 not all
// numbers) whose normal form u'' = r*u has r split as above: u1 =
// exp(P1*x^2/2 + P0*x)*prod (x + k)^e with omega = P1*x + P0 + sum e/(x + k)
// solving omega' + omega^2 = r, u2 in closed form (x, exp(-P0*x), Erf, Erfi
// or Ei) or by reduction of order, y = u*exp(-Int(p)/2). Both solutions are
// checked against the equation and must be independent; the answer is
// C1*y1 + C2*y2, method "Kovacic case 1 (ω-polynomial)". At most two
// candidates (P1, P0) and 2^3 choices of exponents are tried.
ODEResult solve_ode_omega_polynomial(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                     const std::string& x);

}  // namespace tovalix

// A first-order equation E(x, y, y') = 0 solved for y': the branches y' = g(x, y) where y' enters as a polynomial.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The branches of E = 0 solved for the slope.
struct SlopeBranches {
    // The distinct values g of y' (free of y'), in the order found.
    std::vector<Expr> slopes;
    // When `slopes` is empty: what keeps the equation from being solved for
    // y', in the user's notation ("y' stands inside sin(y')", ...).
    std::string why;
};

// E = 0 with the slope written as the node `slope` (diff(y, x)). E is
// split into its irreducible factors over Q where it is a polynomial with
// rational coefficients (in the slope, x, y, ...), else into the factors of
// the product as it stands; a power f^k (k > 0) counts as f, and a factor
// c*exp(g) + r or c*log(g) + r with the slope in g alone is read as g =
// log(-r/c) or g = exp(-r/c) (both one-to-one). Each factor
// that holds the slope, expanded and multiplied by the power of the slope
// that clears its negative powers, is read as a polynomial c_0 + ... +
// c_d*p^d in it with coefficients free of it: a factor p^k gives 0 and
// leaves the rest to read; d = 1 gives -c0/c1; a pure
// power c_d*p^d + c0 gives (-c0/c_d)^(1/d) (split over the factors of
// -c0/c_d when its number factor is positive), with its negative for even d;
// any other d = 2 gives (-c1 +- sqrt(c1^2 - 4*c2*c0))/(2*c2), one value
// when the discriminant simplifies to 0. Nothing, with `why`, when the
// slope stands inside a function or under a power that is no integer, a polynomial of degree three or more has other terms, or there
// is no slope (left). Errors of the builders and the simplifier pass.
SlopeBranches solve_for_slope(Context& ctx, const Expr& E, const Expr& slope);

}  // namespace tovalix

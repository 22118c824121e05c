// A first-order equation as the non-linear solvers read it: K*y' + L = R, y' = F, and the zero test they share.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// One equation in the function y of x, read once by the front end and
// handed to every attempt. The dependent variable is always the symbol y.
struct FirstOrderEquation {
    std::string x;   // name of the independent variable
    Expr X, Y, D;    // the symbols x and y, and diff(y, x)
    Expr lhs, rhs;   // the two sides as read
    Expr K, L, R;    // K*y' + L = R: K the cofactor of y' on the left side
    Expr F;          // y' = F, simplified
};

// Whether e, an expression in x, y and numbers, is identically zero. Exact
// expansion first; otherwise e must simplify to the number 0 at seeded
// random rational points (x and y with numerators and denominators far from
// small grids), every one of them. A value that does not simplify to a
// number (another symbol, log(3/7)) counts as not zero, so the test never
// accepts what it cannot decide. Errors of the simplifier other than its
// limits pass; a point where e is undefined is drawn again.
bool vanishes_identically(Context& ctx, const Expr& e, const std::string& x);

// A solved record with the one solution `answer` and the description; the
// answer is Phi(x, y, C) = 0 when implicit.
ODEResult first_order_answer(const Expr& answer, std::string description, bool implicit = false);

// A solved explicit record with every branch of a relation solved for y
// (not empty), in order, and the description.
ODEResult first_order_answers(std::vector<Expr> answers, std::string description);

}  // namespace tovalix

// Homogeneous linear systems dx/dt = A*x with a constant rational matrix A, in closed form.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// The general solution x_1(t) ... x_n(t) in the free constants c1 ... cn, or
// (solved false) the reason in `method`.
struct ODESystemResult {
    bool solved = false;
    std::vector<Expr> components;
    std::string method;
};

// dx/dt = A*x, t the name of the variable. 2 x 2: closed forms for real
// distinct (rational or irrational), repeated (eigenvector and generalised
// eigenvector) and complex eigenvalues, method "linear system dx/dt = A·x
// (2×2)". Otherwise from the exact eigenvectors and the generalised
// eigenvectors w of chains of length two (term exp(lambda t)*(w + t*(A -
// lambda I) w)), method "linear system dx/dt = A·x (n×n)". Every answer is
// checked: n independent columns and x' - A*x = 0 at random points.
// Failures (solved false): "system solver requires a square matrix",
// "linear system: non-rational eigenvalue in n×n case", "linear system:
// incomplete eigenvector basis", "linear system: the solution failed its
// check". Errors of the services pass.
ODESystemResult solve_linear_ode_system(Context& ctx, const RationalMatrix& A, const std::string& t);

}  // namespace tovalix

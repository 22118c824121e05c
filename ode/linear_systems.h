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
// (2×2)". Otherwise, for each irreducible factor q^m of the characteristic
// polynomial, the kernel of (A - theta I)^m over Q(theta), theta a root of q,
// and its Jordan chains of any length (term exp(lambda t)*sum_j t^j/j!
// (A - lambda I)^j v), at every exact root lambda of q: real roots as they
// are, a conjugate pair alpha +- i beta as the real and imaginary parts
// exp(alpha t)*(P cos(beta t) - Q sin(beta t)) and exp(alpha t)*(P sin(beta
// t) + Q cos(beta t)); method "linear system dx/dt = A·x (n×n)". Every
// answer is checked: n constants and x' - A*x = 0 at random points.
// Failures (solved false): "system solver requires a square matrix",
// "linear system: eigenvalues not all exact (<reason>)" for a factor of
// degree 5 or more (or a quartic whose roots cannot be split), "linear
// system: incomplete eigenvector basis", "linear system: the solution failed
// its check". Errors of the services pass.
ODESystemResult solve_linear_ode_system(Context& ctx, const RationalMatrix& A, const std::string& t);

}  // namespace tovalix

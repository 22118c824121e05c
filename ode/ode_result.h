// The records of the scalar ODE solvers: a solver's answer and one linear condition on y.
#pragma once

#include <string>
#include <vector>

#include "expr/expr.h"

namespace tovalix {

// What a closed-form ODE solver, the driver and the condition solver return.
// Usable only when `solved` is set and `solutions` is not empty; the first
// solution is the answer, and further ones are its other branches (both
// signs of a root solved for y, each branch of an equation solved for y'),
// answers as well. A general solution carries its free constants as
// the symbols C, C1, C2, ...
struct ODEResult {
    bool solved = false;
    std::vector<Expr> solutions;
    std::string method;
    std::string description;
    // The answer is an equation Phi(x, y, C) = 0 given by Phi, not y itself.
    bool implicit = false;
    // y = E(x, C), the solutions on which the solver's reduced variable
    // stays constant: y = C where a separated factor g(y) vanishes, y = C*x
    // where u = y/x does, y = C - s where u = y + s does. Dividing by that
    // factor lost them from `solutions`; only some C give one (y' = y^2
    // has y = 0 alone), and a condition y(x0) = y0 names the one to check
    // against the equation. Unset when the solver names none.
    Expr equilibrium_family;
    // Phi(x, y, C) = 0, the relation the explicit `solutions` were solved
    // from. A branch solved out of it may hold on one side of a point only
    // (y = cosh(x + C) solves y' = sqrt(y^2 - 1) where x + C > 0): where
    // every branch fails the check, or none meets a condition, the relation
    // answers instead, checked like them. Unset when the answer is the
    // relation already or the solver names none.
    Expr implicit_relation;

    bool usable() const { return solved && !solutions.empty(); }
};

// An unsolved record that says why: `solved` false, no solution.
ODEResult ode_unsolved(std::string description);

// One term factor * y^(order)(point) of a condition.
struct OdeConditionTerm {
    int order = 0;
    Expr point;
    Expr factor;
};

// The condition sum of terms = value.
struct OdeGeneralCondition {
    std::vector<OdeConditionTerm> terms;
    Expr value;
};

// Whether a symbol name is a free constant of a general solution: "C", or "C"
// followed by a digit and possibly further characters.
bool is_free_constant_name(const std::string& name);

}  // namespace tovalix

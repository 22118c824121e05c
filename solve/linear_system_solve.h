// Systems of linear equations with rational coefficients, solved exactly,
// with the free variables as parameters.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "solve/equation_solve.h"

namespace tovalix {

// The solutions of the equations (each read by parse_equation) in the named
// variables when every equation is linear in them with rational
// coefficients: one solution (status 1), none (status 3, "no solution"), or
// status 2 with one parametric solution, "infinitely many solutions
// (parametric)": the k-th free variable (in the order of the list) is the
// k-th parameter, every other variable is expressed through them. The
// parameters are named t1, t2, ... skipping every name that occurs in an
// equation or among the variables (so t1 + x = 1 in t1, x gets x = 1 - t2,
// not the circular t1 = 1 - t1). Status 0 with "not a linear equation: "
// and the first equation's text that is not linear, "empty equation or
// variable list" for an empty list. Errors of parsing and simplification
// pass through.
SolveResult solve_linear_equations(Context& ctx, const std::vector<std::string>& equations,
                                   const std::vector<std::string>& vars);

// The same for equations already split into their sides; `texts` name them
// in the failure method.
SolveResult solve_linear_equation_sides(Context& ctx, const std::vector<std::pair<Expr, Expr>>& equations,
                                        const std::vector<std::string>& texts, const std::vector<std::string>& vars);

}  // namespace tovalix

// The solver chain for linear equations sum a_k*y^(k) = rhs: strategies by order, every answer checked.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// One strategy of the chain. `precheck` is its method tag for
// ode_method_precheck (ode/method_precheck.h), nullptr when it has no
// preconditions on the coefficients; `solve` returns its record, solved or
// with the reason it declined.
struct OdeStrategy {
    const char* name;
    const char* precheck;
    ODEResult (*solve)(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x);
};

// The strategies tried for an equation of this order (number of
// coefficients minus one), in order. Order 1: the first-order linear
// solver, separation of variables;
// order 2: the recognisers of named equations, the Euler-type potential
// and the ω-polynomial search on the normal form, constant coefficients,
// Kovacic, variation of parameters, power series; order 3 and above:
// constant coefficients, variation of parameters.
const std::vector<OdeStrategy>& ode_strategies_for_order(std::size_t order);

// Solves the linear equation by the chain of its order. A step whose method
// precheck fails is skipped without a note. Every solved record
// of a step is checked by verify_ode_solution against the whole equation;
// only a verified answer is returned (method and description of its step).
// Otherwise `solved` is false, method "unknown", and the description is
// "ODE auto-solver: no applicable method found for order <n> ODE" followed
// by what each step said. An empty vector: "ODE auto-solver requires at
// least 1 coefficient". Errors of the steps pass to the caller.
ODEResult solve_ode_auto(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x,
                         const std::string& y);

}  // namespace tovalix

// Conditions on a general solution: the free constants solved for, and the answer checked against every condition.
#pragma once

#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_reader.h"
#include "ode/ode_result.h"

namespace tovalix {

// Solves A*c = b by Gauss-Jordan elimination on expressions, every entry
// simplified. A pivot is an entry that is not zero: a number decides
// exactly; an entry free of symbols (sin(1) - sin(1)*cos(0)) is decided in
// MPFR, where a value confirmed as 0 is zero and an entry that cannot be
// evaluated is passed over; an entry holding symbols counts as non-zero (its
// answer holds wherever it is). When a column has no pivot the system is
// singular and the answer false, `message` saying which way: "the
// conditions contradict each other: no solution satisfies them (singular
// system)" when a left-over row reads 0 = nonzero, "conditions do not
// uniquely determine the constants (singular system)" when every one reads
// 0 = 0, and "conditions do not uniquely determine the constants, or
// contradict each other (singular system)" when a symbol leaves it open.
// Errors of the simplifier pass.
bool solve_condition_constants(Context& ctx, const std::vector<std::vector<Expr>>& A, const std::vector<Expr>& b,
                               std::vector<Expr>& values, std::string& message);

// The particular solution of `general` (usable, explicit or implicit) under
// the conditions, method "particular solution via initial/boundary
// conditions". The free constants (C, C1, C2, ...) must be as many as the
// conditions ("insufficient conditions: n free constant(s) but m
// condition(s) given", "too many ..."). Conditions affine in the constants
// give a linear system; a single constant entering non-affinely is solved
// for by the equation solver, each root kept only when every condition then
// holds; several constants entering non-affinely are refused. An implicit
// answer Phi(x, y, C) = 0 takes conditions y(x0) = y0 only: Phi(x0, y0, C) = 0
// is solved for C. Every answer is checked against each condition (and an
// explicit one against the equation); one that fails or cannot be checked is
// not returned. A solution without constants is returned only when every
// condition holds for it. Without an equation (nullptr) the answer is
// checked against the conditions only. A general solution that divides by
// zero at a condition's point is unsolved: "the general solution is not
// defined at the condition's point (division by zero)".
ODEResult apply_conditions(Context& ctx, const ODEResult& general, const std::vector<OdeGeneralCondition>& conditions,
                           const OdeEquation* equation, const std::string& x, const std::string& y);

// y^(order)(point) = value with numbers for point and value.
struct OdeBoundaryCondition {
    int order = 0;
    Rational point;
    Rational value;
};

// apply_conditions on the first solution of a general result (its function
// named y), without the equation, each with its own method tag: "conditions
// (symbolic)", "BVP (boundary conditions)" and "IVP (initial conditions)".
// An unusable general result is refused with "condition solver requires a
// solved general solution", "BVP requires a solved general solution" and
// "IVP requires a solved general solution". The initial values are
// y(x0) = values[0], y'(x0) = values[1], ...
ODEResult apply_general_conditions(Context& ctx, const ODEResult& general,
                                   const std::vector<OdeGeneralCondition>& conditions, const std::string& x);
ODEResult apply_boundary_conditions(Context& ctx, const ODEResult& general,
                                    const std::vector<OdeBoundaryCondition>& conditions, const std::string& x);
ODEResult apply_initial_conditions(Context& ctx, const ODEResult& general, const std::vector<Rational>& values,
                                   const std::string& x, const Rational& x0);

}  // namespace tovalix

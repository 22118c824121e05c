// The one check of ODE answers: a candidate substituted into its equation and its conditions.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_reader.h"
#include "ode/ode_result.h"

namespace tovalix {

enum class OdeVerdict {
    verified,   // the equation (and condition) holds identically
    refuted,    // it fails at a real point
    undecided,  // no decision: no real points, no derivative, a form not handled
};

// The residual test of an explicit candidate y = Y(x): every diff(y, x, k)
// of the equation becomes the k-th derivative of Y and y becomes Y; an
// unevaluated Int(g, x) stands for an unknown function whose derivative is g
// (the differentiator knows that), and what is left of it after
// differentiation takes random values like the free constants. Then both
// sides are compared by check_identity_at_points at 128 bits, confirmed at
// 256: exactly first, else at seeded random points with every free symbol
// (C, C1, ..., parameters) random and points where a side is not real drawn
// again. An implicit candidate Phi (meaning Phi(x, y, C) = 0) of a
// first-order equation is checked with y' = -Phi_x/Phi_y and C eliminated
// from Phi = 0 (it must enter Phi affinely); other implicit forms are
// undecided. A candidate left undecided with its free constants drawn
// positive is checked again with each constant C written -C: a branch real
// only for negative constants (-(-x^2 - 3*C)^(1/3)) holds as well. Never
// throws: an error inside is undecided, never a pass.
OdeVerdict verify_ode_solution(Context& ctx, const OdeEquation& equation, const Expr& candidate, bool implicit,
                               const std::string& x, const std::string& y);

// Whether sum factor * Y^(order)(point) = value holds for the explicit
// candidate Y (same comparison as above).
OdeVerdict verify_ode_condition(Context& ctx, const OdeGeneralCondition& condition, const Expr& candidate,
                                const std::string& x);

// Whether lhs = rhs holds identically (same comparison as above), with x the
// variable of the points.
OdeVerdict verify_ode_identity(Context& ctx, const Expr& lhs, const Expr& rhs, const std::string& x);

// The left side sum factor * Y^(order)(point) of a condition for the
// explicit candidate Y, unsimplified. Errors of the differentiator pass.
Expr condition_left_side(Context& ctx, const OdeGeneralCondition& condition, const Expr& candidate,
                         const std::string& x);

// The linear equation sum a_k*y^(k) = rhs as an OdeEquation.
OdeEquation linear_ode_equation(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                const std::string& x, const std::string& y);

// The free constants of a solution in the order met (pre-order walk), then
// sorted by the length of their names (C2 before C10).
std::vector<std::string> free_constants_of(const Expr& solution);

}  // namespace tovalix

// The points of an interval where an integrand is singular or its antiderivative may jump.
#pragma once

#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "calculus/infinity.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

struct SingularPoint {
    Expr point;       // exact, canonical
    BigFloat approx;  // its value to kSingularPointBits bits, for ordering
};

struct SingularPoints {
    // False when some point may have been missed: a zero set that is not
    // found exactly (a root of an irreducible cubic inside the interval, a
    // transcendental equation), infinitely many periodic points on an
    // infinite range, or a function whose singularities are not known here.
    bool complete = true;
    std::vector<SingularPoint> interior;  // strictly between the ends, ascending, distinct
    bool at_lower = false;                // the finite lower end is one of the points
    bool at_upper = false;                // the finite upper end is one of the points
};

inline constexpr std::size_t kSingularPointBits = 128;

// The points of [lo, hi] (lo below hi, constants or infinite) where one of
// `exprs` (an integrand and its antiderivative) may fail to be continuous:
// zeros of denominators and of the bases of fractional powers, zeros of the
// arguments of log, abs, sqrt and sign, the poles of tan, sec, cot and csc
// (for arguments linear in var, periodic points enumerated over the range),
// and so the jumps of atan or log of such arguments. Zeros come exactly from
// rational roots and quadratic factors of polynomials over Q, from the
// zeros of sin, cos, sinh of linear arguments, and a sum c0 + c1·cos(g) or
// c0 + c1·sin(g) with |c0| > |c1| has none. Other zero sets leave
// `complete` false. Errors of the evaluations count as an incomplete search;
// the deadline's Error passes.
SingularPoints find_singular_points(Context& ctx, const std::vector<Expr>& exprs, const std::string& var,
                                    const LimitPoint& lo, const LimitPoint& hi);

}  // namespace tovalix

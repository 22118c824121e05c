// Divergence of an integral proved by comparing the integrand with a power at the ends of its range.
#pragma once

#include <optional>
#include <string>

#include "calculus/infinity.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Whether the integral of f in var over [lo, hi] (lo below hi, constant or
// infinite ends, f free of other symbols) diverges, judged at its ends alone.
//
// At a finite end c the limit of (x - c)·f from inside the range, at an
// infinite end that of x·f, is taken exactly (compute_limit). A real nonzero
// or infinite limit L means |f| >= |L|/(2|x - c|) (or >= |L|/(2|x|)) with one
// sign near that end, so the integral over that end diverges to the side of
// that sign. At an infinite end f = p·sin(g)^(2k) or p·cos(g)^(2k), g linear,
// diverges the same way when x·p does: every period adds at least a
// harmonic term. An end where |x - c|^(1/2)·f (or x^2·f) has a finite limit
// converges absolutely.
//
// Result: nothing when no end is proved divergent; +1 or -1 when every end
// is proved divergent to that side or convergent and f has no singular point
// inside the range (find_singular_points, complete); 0 for a divergence
// without a known sign (the ends disagree, or an end or the inside is not
// settled: the integral still diverges, since one of its pieces does).
// Errors of the limits count as no verdict at that end; the deadline passes.
std::optional<int> divergence_at_ends(Context& ctx, const Expr& f, const std::string& var, const LimitPoint& lo,
                                      const LimitPoint& hi);

}  // namespace tovalix

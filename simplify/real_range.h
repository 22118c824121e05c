// An enclosure of the values a real expression takes over all real values of its symbols.
#pragma once

#include <optional>

#include "base/bigfloat.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "simplify/assumptions.h"

namespace tovalix {

// One end of a range: a value (possibly infinite, then always open) and
// whether the range reaches it.
struct RangeEnd {
    BigFloat value;
    bool open = true;
};

// Every value of the expression lies between lo and hi (outward rounding).
struct RealRange {
    RangeEnd lo;
    RangeEnd hi;
};

// An enclosure of e over all real values of its symbols allowed by the
// facts (positive, negative, nonnegative; others leave a symbol on the whole
// line), by interval arithmetic on its tree: numbers and named constants by
// their values; sums and products end by end; integer powers (even ones
// >= 0), rational powers of a non-negative base, a^g with a > 0; exp, log,
// sqrt, sinh, atan, tanh, asinh (increasing), cosh (>= 1), sin and cos (in
// [-1, 1]), abs. Each occurrence of a symbol varies on its own, so the
// enclosure may be wider than the true range (x - x gives the whole line),
// never narrower. Nothing for a node it cannot bound or whose value may
// leave the real numbers (log or sqrt of a range that reaches below 0).
std::optional<RealRange> real_range(Context& ctx, const Expr& e, const Assumptions& facts);

// The sign that every value in the range has: 1 above 0, -1 below, 0 for
// exactly [0, 0]; nothing when the range holds values of two signs.
std::optional<int> real_range_sign(const RealRange& r);

}  // namespace tovalix

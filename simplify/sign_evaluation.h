// Sign of a constant expression from an MPFR evaluation at growing precision.
#pragma once

#include <optional>

#include "base/bigfloat.h"
#include "expr/expr.h"

namespace tovalix {

// Value of an expression without free symbols at `bits` of precision, or no
// value when it holds a symbol or a function this evaluator does not know, or
// leaves the real numbers. Error 300 when it nests deeper than max_depth.
std::optional<BigFloat> evaluate_constant_bigfloat(const Expr& e, std::size_t bits, std::size_t max_depth);

// -1, 0 or 1 when the sign is decided: two evaluations at successive
// precisions (128 bits and up, doubled, at most 4096) that agree in sign with
// a relative difference far below their precision; 0 only for an exact zero
// result at every precision. No value when undecided or not evaluable.
std::optional<int> constant_sign(const Expr& e, std::size_t max_depth);

}  // namespace tovalix

// Sign of a constant expression from an MPFR evaluation at growing precision.
#pragma once

#include <cstddef>
#include <optional>

#include "base/bigfloat.h"
#include "expr/expr.h"

namespace tovalix {

enum class ConstantValueStatus {
    ok,             // a real value
    not_evaluable,  // a free symbol, a function the evaluator does not know, or an overflow
    not_real,       // leaves the real numbers (log of a negative, 0^-1, ...)
};

// Value of an expression without free symbols at `bits` of precision, from
// the numeric evaluator (evaluate_real_once): the named constants and every
// function it knows have their values. Error 300 when it nests deeper than
// max_depth (0: no limit).
ConstantValueStatus evaluate_constant_bigfloat(const Expr& e, std::size_t bits, std::size_t max_depth,
                                               BigFloat& out);

struct ConstantSign {
    ConstantValueStatus status = ConstantValueStatus::not_evaluable;
    // Set when status is ok and the sign is decided: -1, 0 or 1.
    std::optional<int> sign;
};

// The sign is decided when evaluations at two successive precisions (128 bits
// and up, doubling, at most 4096) agree in sign and differ by far less than
// their size; 0 only when every evaluation gives exactly zero. Otherwise the
// sign stays undecided (no value), never guessed from a rounded double.
ConstantSign constant_sign(const Expr& e, std::size_t max_depth);

}  // namespace tovalix

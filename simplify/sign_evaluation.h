// Sign of a constant expression from an MPFR evaluation at growing precision.
#pragma once

#include <cstddef>
#include <optional>

#include "base/bigfloat.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "simplify/assumptions.h"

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

// The sign (-1, 0 or 1) that e takes for every real value of its symbols
// allowed by the facts, or nothing when no single sign holds or none is
// proved. Without symbols: constant_sign. With symbols, e expanded must be a
// polynomial over Q in them; each term's sign is read from its coefficient
// and its powers: an even power is >= 0 (> 0 for a symbol known nonzero), an
// odd power has the sign of its symbol when positive, negative or
// nonnegative is known, else none. A sum whose terms are all >= 0 with one
// > 0 is positive (likewise negative); the zero polynomial is 0. Where
// that decides nothing (or e is no polynomial) the enclosure of e as written
// and expanded (real_range) may: exp(x) > 0, cosh(x) >= 1, 2 + sin(x) > 0.
// Symbols are taken as real. Errors: 300 from the expansion past 10000 terms.
std::optional<int> sign_under_assumptions(Context& ctx, const Expr& e, const Assumptions& facts);

}  // namespace tovalix

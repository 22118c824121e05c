// The infinity marker of limits, limit points, and evaluation at a finite limit point.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// +inf is the Symbol "inf", -inf the product (-1)*inf. A limit value is one of
// these two or a finite expression; a finite value never holds "inf".
Expr make_signed_infinity(Context& ctx, bool positive);

// +1 for the marker +inf, -1 for -inf, nothing for any other expression.
std::optional<int> infinity_sign(const Expr& e);

// True when some Symbol "inf" occurs anywhere in e.
bool contains_infinity_symbol(const Expr& e);

// A limit point: a finite expression (a number, a symbol, any expression free
// of the variable) or one of the two infinite points. Numbers are always
// finite points, however large; points carry no side.
struct LimitPoint {
    enum class Kind { finite, plus_infinity, minus_infinity };
    Kind kind = Kind::finite;
    Expr value;  // set for finite points only

    static LimitPoint finite(Expr v) { return LimitPoint{Kind::finite, std::move(v)}; }
    static LimitPoint plus_infinity() { return LimitPoint{Kind::plus_infinity, Expr()}; }
    static LimitPoint minus_infinity() { return LimitPoint{Kind::minus_infinity, Expr()}; }
    bool is_infinite() const noexcept { return kind != Kind::finite; }
};

// The point an expression stands for: the infinity markers (+inf, -inf) are
// the infinite points, every other expression (numbers included) is finite.
LimitPoint limit_point_from_expr(const Expr& point);

// The sign of the infinity a user typed as a point: a name of infinity
// (is_infinity_name: inf, Inf, infinity, Infinity, infty; also after '+')
// gives +1, the same after '-' gives -1,
// blanks around ignored; any other text gives nothing.
std::optional<int> infinity_text_sign(const std::string& text);

// The text of a point for traces: the expression, "inf" or "-inf".
std::string limit_point_text(const LimitPoint& point);

// Plain substitution of a finite point: canonical_simplify of e with var
// replaced by the point, answered only when that is a number node and e is
// continuous at the point (no pole, jump, log or root at 0 or below, no
// function other than those continuous on the whole real line), where the
// value need not be the limit (x/(1 - cos(x)) at 0 is no 0). Any Error on the
// way gives nothing. An infinite point has no value: always nothing.
std::optional<Expr> evaluate_at_limit_point(Context& ctx, const std::string& var, const LimitPoint& point,
                                            const Expr& e);

// The value of e at a finite point where every part of e is continuous on
// its real domain (asin at 1 included), in whatever form it simplifies to;
// nothing at infinity or where that is not shown.
std::optional<Expr> value_where_continuous(Context& ctx, const std::string& var, const LimitPoint& point,
                                           const Expr& e);

// Powers of the marker replaced by their limits: inf^c is inf for a number
// c > 0 and 0 for c < 0; other nodes are rebuilt only when an operand changed.
// inf^0 is no limit form and stays as it is.
Expr rewrite_infinity_powers(Context& ctx, const Expr& e);

}  // namespace tovalix

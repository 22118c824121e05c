// Reading an ODE from text: the derivative shorthand, the linear form sum a_k*y^(k) = rhs, and conditions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// Rewrites y', y'', ... (up to nine apostrophes) and Dy, D2y, ..., D9y into
// diff(y,x) and diff(y,x,n). A shorthand is matched only as a whole name: the
// y (or Dy) must not follow a letter, digit or "_", and Dy must not be
// followed by one (a symbol Dyn stays itself).
std::string ode_rewrite_d_notation(std::string text, const std::string& x, const std::string& y);

// 0 for the symbol y, k for diff(y, x) (k = 1) and diff(y, x, k) with an
// integer k >= 0; -1 for anything else.
int ode_derivative_order(const Expr& e, const std::string& x, const std::string& y);

// Whether e holds the symbol y or any diff(...) call.
bool ode_depends_on_y(const Expr& e, const std::string& y);

// Whether e holds y or one of its derivatives diff(y, x[, k]).
bool ode_mentions_derivative(const Expr& e, const std::string& x, const std::string& y);

// An equation as read: both sides parsed, derivatives written diff(y, x, k).
struct OdeEquation {
    Expr lhs;
    Expr rhs;
};

// Splits the text at its first "==", else its first "=" (no sign: the text
// equals 0) and parses both sides after rewriting the shorthand. Error 101
// for text that does not parse, as the parser reports it.
OdeEquation parse_ode_equation(Context& ctx, const std::string& text, const std::string& x, const std::string& y);

// The linear reading of E = 0: coeffs a_0..a_n (a_k multiplies the k-th
// derivative; orders that do not occur hold 0) and rhs with
// sum a_k*y^(k) = rhs. False when E is not linear in y and its derivatives
// (then coeffs and rhs are untouched). An E free of y gives an empty vector.
bool ode_extract_coeffs(Context& ctx, const Expr& E, const std::string& x, const std::string& y,
                        std::vector<Expr>& coeffs, Expr& rhs);

// One condition such as "2*y'(0) - y(1) = 3" or "y(a) == b": signed terms
// [factor*]y'...'(point) and the value after "=" or "==". Spaces are ignored.
// False for text that is not such a condition (never throws on bad text).
bool parse_ode_condition(Context& ctx, std::string_view text, const std::string& y, OdeGeneralCondition& out);

}  // namespace tovalix

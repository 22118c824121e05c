// C code printer: an expression as a C expression in double arithmetic.
#pragma once

#include <string>

#include "expr/expr.h"

namespace tovalix {

// The C text of e: numbers with a decimal point ("2.0", "(1.0/2.0)"), every
// power as pow(base, exponent), abs as fabs; print_ccode with minimum 0.
std::string expr_to_ccode(const Expr& e);

// The C text of e, wrapped in parentheses when its precedence is below min_prec.
std::string print_ccode(const Expr& e, int min_prec);

}  // namespace tovalix

// C code printer: an expression as a C expression in double arithmetic.
#pragma once

#include <string>

#include "expr/expr.h"

namespace tovalix {

// The C text of e: numbers with a decimal point ("2.0", "(1.0/2.0)"), every
// power as pow(base, exponent), abs as fabs; print_ccode with minimum 0.
// Every call becomes C99 with <math.h>: sec(x) is (1.0/cos(x)), acot(x) is
// atan(1.0/x), sign(x) is ((double)((x > 0) - (x < 0))), Gamma is tgamma, the
// constant Pi is M_PI and E is M_E (the POSIX macros of <math.h>), EulerGamma
// and Catalan literals, and a vector (or a vector of vectors) an initializer list {a, b}.
// Error 400 "no C form for <name>" for a function that C cannot
// express, and "a vector inside an expression has no C form".
std::string expr_to_ccode(const Expr& e);

// The C text of e, wrapped in parentheses when its precedence is below min_prec.
std::string print_ccode(const Expr& e, int min_prec);

}  // namespace tovalix

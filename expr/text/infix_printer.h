// Infix printer: the plain text in which expressions leave the library (also the MATLAB output).
#pragma once

#include <string>

#include "expr/expr.h"

namespace tovalix {

// The infix text of e; the same as print_infix with minimum precedence 0.
// The text parses back to the same expression: fractions and negative numbers
// as base or fractional exponent of a power, and powers as base, are bracketed.
std::string expr_to_string(const Expr& e);

// The MATLAB code of e: exactly the text of expr_to_string.
std::string expr_to_matlab(const Expr& e);

// The text of e, wrapped in parentheses when its precedence (Add 10, Mul 20,
// Pow 30, others 40) is below min_prec.
std::string print_infix(const Expr& e, int min_prec);

}  // namespace tovalix

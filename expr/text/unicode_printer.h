// Unicode printer: readable display text with superscript exponents, fraction slash, middle dot and radical sign.
#pragma once

#include <string>

#include "expr/expr.h"

namespace tovalix {

// The Unicode (UTF-8) text of e; print_unicode with minimum precedence 0.
std::string expr_to_unicode(const Expr& e);

// The Unicode text of e, wrapped in parentheses when its precedence is below min_prec.
std::string print_unicode(const Expr& e, int min_prec);

}  // namespace tovalix

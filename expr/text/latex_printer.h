// LaTeX printer: an expression as LaTeX math text, with the function registry's LaTeX forms.
#pragma once

#include <string>

#include "expr/expr.h"
#include "expr/function_registry.h"

namespace tovalix {

// The LaTeX text of e. With a registry, functions that have a LaTeX form are
// written under it ("\sin"); without one (null), under their plain names.
std::string expr_to_latex(const Expr& e, const FunctionRegistry* registry);
std::string expr_to_latex(const Expr& e, const FunctionRegistry& registry);

// The LaTeX text of e, wrapped in \left( \right) when its precedence is below min_prec.
std::string print_latex(const Expr& e, const FunctionRegistry* registry, int min_prec);

}  // namespace tovalix

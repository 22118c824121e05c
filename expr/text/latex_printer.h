// LaTeX printer: an expression as LaTeX math text, with the function registry's LaTeX forms.
#pragma once

#include <string>

#include "expr/expr.h"
#include "expr/function_registry.h"

namespace tovalix {

// The LaTeX text of e. With a registry, functions that have a LaTeX form are
// written under it ("\sin\left(x\right)"), sqrt, floor, ceil, factorial,
// mod, diff, Int and vectors in their own notation (\sqrt{x}, \left\lfloor x
// \right\rfloor, n!, \left[x, y\right], ...), and other names upright as
// \operatorname{name}; without one (null), every function is written as
// \operatorname{name} with its arguments. A call without arguments (Pi) is its
// name alone. The text compiles in LaTeX with amsmath.
std::string expr_to_latex(const Expr& e, const FunctionRegistry* registry);
std::string expr_to_latex(const Expr& e, const FunctionRegistry& registry);

// The LaTeX text of e, wrapped in \left( \right) when its precedence is below min_prec.
std::string print_latex(const Expr& e, const FunctionRegistry* registry, int min_prec);

}  // namespace tovalix

// Text side of the code-generation commands ccode and matlabFunction.
#pragma once

#include <string>

#include "expr/expr.h"

namespace tovalix {

// Prints an expression (expr_to_ccode, expr_to_matlab).
using ExprPrinterFn = std::string (*)(const Expr& e);

// Simplifies expression text in the engine that serves these commands and
// returns printer(simplified expression); throws on any failure. The engine
// layer installs it (null uninstalls); the printing happens inside, while the
// engine's Context holds the expression.
using CodeGenerationSimplifier = std::string (*)(const std::string& text, ExprPrinterFn printer);

void register_code_generation_simplifier(CodeGenerationSimplifier fn) noexcept;
CodeGenerationSimplifier code_generation_simplifier() noexcept;

// printer applied to the simplified form of text; the text unchanged when
// anything fails. Without an installed simplifier the text is only parsed
// (into canonical form) in a private Context.
std::string generate_code_text(const std::string& text, ExprPrinterFn printer);

// The C text of the simplified expression, or the input on failure.
std::string sym_ccode_text(const std::string& text);
// The infix (MATLAB) text of the simplified expression, or the input on failure.
std::string sym_matlab_function_text(const std::string& text);

}  // namespace tovalix

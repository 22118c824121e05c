// The matrix-expression language: evaluation of texts over rational scalars and matrices, literal readers and text forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "matrix/matrix_value.h"

namespace tovalix {

// Evaluates sums, differences and products of scalars, matrix literals,
// variables and the functions transpose, rref, inverse, det, trace and rank.
// Errors (all with an empty span): 101 for syntax ("empty matrix expression",
// "trailing matrix-expression input", "expected matrix expression value",
// "expected rational number", "expected '...'", "matrix rows have different
// lengths", "matrix expression nesting too deep"), 100 "unknown matrix
// variable: <name>", 400 "unknown matrix function: <name>", 200 for shapes,
// 300 for a number token beyond 100000 characters, a name beyond 256 and a
// literal of more than TOVALIX_MAX_NODES entries ("... too large").
MatrixValue parse_matrix_expression(std::string_view text, const MatrixVariables& variables);

// The whole text as one literal [[a,b],[c,d]]; Error 101 "trailing matrix literal input".
RationalMatrix parse_matrix_literal(std::string_view text);

// A bracketed list [a,b,...]; Error 101 "trailing vector input".
std::vector<Rational> parse_rational_vector(std::string_view text);

// Scalar / matrix products; Error 200 "invalid matrix-expression multiplication".
MatrixValue multiply_matrix_values(const MatrixValue& left, const MatrixValue& right);

// A scalar as Rational::to_string, a matrix in the compact form [[1,2],[3,4]].
// parse_matrix_expression reads every such text back to an equal value.
std::string matrix_value_to_string(const MatrixValue& value);

// One line per row, "[ " entries right-aligned per column and separated by
// two spaces " ]"; no trailing newline; no rows gives the empty text.
std::string format_matrix_pretty(const RationalMatrix& m);

}  // namespace tovalix

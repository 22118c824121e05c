// Matrices of expressions: reading a matrix literal, and the exact determinant
// and inverse of matrices whose entries are any expressions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "matrix/poly_matrix.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

struct ExprMatrix {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<Expr> entries;  // row-major
    const Expr& at(std::size_t i, std::size_t j) const { return entries[i * cols + j]; }
    bool is_square() const noexcept { return rows == cols; }
};

// The literal read by parse_matrix_text (matrix/matrix_literal.h), every entry
// parsed in ctx: Error 101 for a text that is no matrix or an entry that does not parse.
ExprMatrix parse_expr_matrix(Context& ctx, std::string_view text);

// True when every entry is an Integer or Rational node.
bool all_numbers(const ExprMatrix& m);

// The entries' values; every entry must be a number.
RationalMatrix to_rational_matrix(const ExprMatrix& m);

// The entries as polynomials over the sorted names of all symbols of the
// matrix ({"x"} when there are none). Error 100 "<entry> is not a polynomial
// in <names>" for the first entry (row-major) that is not one, so a matrix is
// never read as another one.
PolyMatrix expr_matrix_to_poly_matrix(Context& ctx, const ExprMatrix& m);

// A polynomial-matrix literal of nested rows, "[[1, x], [x^2, 2]]": rows are
// bracketed lists of entries separated by commas (a comma inside parentheses
// belongs to its entry), the rows separated by commas or blanks; text after
// the closing bracket is ignored. The entries are read as polynomials over
// all symbols of the matrix ({"x"} when there are none). Error 101 "poly
// matrix: expected [", "poly matrix: expected [ for row", "poly matrix:
// inconsistent row lengths"; an entry that does not parse raises the
// parser's Error 101 and one that is no polynomial Error 100 naming it. A
// lone "[" gives the 0 x 0 matrix.
PolyMatrix parse_poly_matrix(Context& ctx, std::string_view text);

// The determinant: exact elimination over the rationals for numbers, the
// polynomial determinant (matrix/poly_determinant.h) otherwise. Subexpressions
// that are not polynomial (calls, roots, negative powers) take part as
// independent unknowns; the determinant is a polynomial in the entries, so
// putting them back and simplifying gives the determinant itself. Error 200
// "determinant requires square matrix".
Expr expr_determinant(Context& ctx, const ExprMatrix& m);

// The inverse: exact Gauss-Jordan for numbers; otherwise adj(A) / det(A) with
// adj(A) = det(A) * A^-1 from a fraction-free elimination of [A | I], each
// entry cancelled and simplified. Error 200 "inverse requires square matrix",
// Error 200 "singular matrix" when the determinant is (simplifies to) zero.
ExprMatrix expr_inverse(Context& ctx, const ExprMatrix& m);

// The reduced row echelon form (pivots 1, zeros above and below them): exact
// Gauss-Jordan over Q for numbers; otherwise over the rational functions in
// the entries' symbols (matrix/poly_echelon.h), each entry a cancelled
// quotient of polynomials, as expr_inverse writes them. Error 100 for an entry that is not a
// polynomial in the symbols (as expr_matrix_to_poly_matrix).
ExprMatrix expr_reduced_echelon(Context& ctx, const ExprMatrix& m);

// "[a, b; c, d]": rows separated by "; ", entries by ", " (their infix text).
std::string expr_matrix_to_string(const ExprMatrix& m);

}  // namespace tovalix

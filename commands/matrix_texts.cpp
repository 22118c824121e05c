// The matrix commands as throwing text functions: det, inv, rref, rank, trace
// and poly_det over a matrix literal ([a, b; c, d], [[a, b], [c, d]] or a lone entry).
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "matrix/expr_matrix.h"
#include "matrix/inverse.h"
#include "matrix/poly_determinant.h"
#include "matrix/poly_echelon.h"
#include "simplify/canonical_simplify.h"
#include "simplify/poly_to_expr.h"

namespace tovalix::core {

namespace {

ExprMatrix read_matrix(const std::string& text) {
    Context& ctx = core_context();
    ExprMatrix m = parse_expr_matrix(ctx, text);
    for (const Expr& e : m.entries) check_depth(ctx, e);
    return m;
}

}  // namespace

std::string det(const std::string& a) {
    return expr_to_string(expr_determinant(core_context(), read_matrix(a)));
}

std::string inv(const std::string& a) {
    return expr_matrix_to_string(expr_inverse(core_context(), read_matrix(a)));
}

std::string rref(const std::string& a) {
    return expr_matrix_to_string(expr_reduced_echelon(core_context(), read_matrix(a)));
}

std::string rank(const std::string& a) {
    const ExprMatrix m = read_matrix(a);
    if (all_numbers(m)) return std::to_string(tovalix::rank(to_rational_matrix(m)));
    return std::to_string(poly_rank(expr_matrix_to_poly_matrix(core_context(), m)));
}

// The sum of the diagonal entries, whatever they are.
std::string trace(const std::string& a) {
    Context& ctx = core_context();
    const ExprMatrix m = read_matrix(a);
    require_square_matrix(m.rows, m.cols, "trace");
    std::vector<Expr> diagonal;
    for (std::size_t i = 0; i < m.rows; ++i) diagonal.push_back(m.at(i, i));
    return expr_to_string(canonical_simplify(ctx, make_add(ctx, std::move(diagonal))));
}

std::string poly_det(const std::string& pm) {
    Context& ctx = core_context();
    const ExprMatrix m = read_matrix(pm);
    return expr_to_string(polynomial_to_expr(ctx, poly_determinant(expr_matrix_to_poly_matrix(ctx, m))));
}
}  // namespace tovalix::core

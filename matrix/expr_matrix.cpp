// Matrices of expressions: reading a matrix literal, and the exact determinant
// and inverse of matrices whose entries are any expressions.
#include "matrix/expr_matrix.h"

#include <set>
#include <unordered_map>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "matrix/determinant.h"
#include "matrix/inverse.h"
#include "matrix/matrix_literal.h"
#include "matrix/poly_determinant.h"
#include "matrix/poly_echelon.h"
#include "poly/multivariate_division.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expr_to_poly.h"
#include "simplify/kernel_table.h"
#include "simplify/poly_to_expr.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// Collects the free symbols of every entry into one sorted list that all entries share. When there
// are no symbols at all, the list is just x, so the polynomial ring still has a variable. The
// deadline is polled once per entry.
std::vector<std::string> symbol_names(const std::vector<Expr>& entries) {
    std::set<std::string> names;
    for (const Expr& e : entries) {
        check_wall_clock_limit();
        const std::set<std::string> s = free_symbol_names(e);
        names.insert(s.begin(), s.end());
    }
    if (names.empty()) return {"x"};
    return {names.begin(), names.end()};
}

// Joins the names with a comma and a space, for the error text.
std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

PolyMatrix to_poly_matrix(Context& ctx, std::size_t rows, std::size_t cols, const std::vector<Expr>& entries) {
    const std::vector<std::string> vars = symbol_names(entries);
    // Every entry keeps its own variable list and exponent vectors: a matrix
    // of many different symbols costs entries x symbols words however sparse.
    require_memory(memory_product(entries.size(), poly_memory_estimate<Rational>(1, vars.size())),
                   "the matrix of polynomials");
    // Every entry is converted over the same variable list, so all entries live in one ring.
    PolyMatrix p(rows, cols, vars);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        check_wall_clock_limit();
        std::optional<Poly<Rational>> e = expr_to_polynomial_in_variables(ctx, entries[k], vars);
        if (!e) {
            // Entries are row-major, so entry k is reported as row k / cols + 1 and column k %
            // cols + 1, counting from 1; with 3 columns, k = 5 is row 2, column 3.
            throw Error(ErrorCode::kInvalidArgument,
                        "entry " + expr_to_string(entries[k]) + " (row " + std::to_string(k / cols + 1) +
                            ", column " + std::to_string(k % cols + 1) + ") is not a polynomial in " + joined(vars));
        }
        p.entries()[k] = std::move(*e);
    }
    return p;
}

PolyMatrix poly_matrix_over_kernels(Context& ctx, const ExprMatrix& m, KernelTable& kernels) {
    std::vector<Expr> entries;
    entries.reserve(m.entries.size());
    for (const Expr& e : m.entries) {
        check_wall_clock_limit();
        // Each entry is rewritten through the caller's table; results must be mapped back with
        // kernels.restore on that same table, as the determinant and inverse below do.
        entries.push_back(kernels.rewrite(e));
    }
    return to_poly_matrix(ctx, m.rows, m.cols, entries);
}

}  // namespace

ExprMatrix parse_expr_matrix(Context& ctx, std::string_view text) {
    const std::vector<std::vector<std::string>> rows = parse_matrix_text(text);
    ExprMatrix m;
    m.rows = rows.size();
    // The column count comes from the first row, and entries are stored row-major in reading
    // order.
    m.cols = rows.front().size();
    m.entries.reserve(m.rows * m.cols);
    for (const auto& row : rows) {
        for (const std::string& entry : row) {
            check_wall_clock_limit();
            m.entries.push_back(parse_expression(ctx, entry));
        }
    }
    return m;
}

bool all_numbers(const ExprMatrix& m) {
    // An empty matrix counts as all numbers.
    for (const Expr& e : m.entries)
        if (!e.is_number()) return false;
    return true;
}

RationalMatrix to_rational_matrix(const ExprMatrix& m) {
    RationalMatrix r(m.rows, m.cols);
    // Entry k goes to data k, so both sides use the same row-major order.
    for (std::size_t k = 0; k < m.entries.size(); ++k) r.data()[k] = expr_numeric_value(m.entries[k]);
    return r;
}

PolyMatrix expr_matrix_to_poly_matrix(Context& ctx, const ExprMatrix& m) {
    return to_poly_matrix(ctx, m.rows, m.cols, m.entries);
}

Expr expr_determinant(Context& ctx, const ExprMatrix& m) {
    require_square_matrix(m.rows, m.cols, "determinant");
    // A purely numeric matrix gets the exact rational determinant; otherwise the polynomial
    // determinant of the rewritten entries is turned back into an expression and restored.
    if (all_numbers(m)) return make_number_node(ctx, determinant(to_rational_matrix(m)));
    KernelTable kernels(ctx);
    const PolyMatrix p = poly_matrix_over_kernels(ctx, m, kernels);
    return kernels.restore(polynomial_to_expr(ctx, poly_determinant(p)));
}

namespace {

// num / den as an expression, their common factor divided out first.
Expr cancelled_quotient(Context& ctx, Poly<Rational> num, Poly<Rational> den) {
    // A zero numerator skips the gcd and yields 0 times den^-1. A gcd of total degree 0 is a
    // constant and is not divided out. For num = x^2 - 1 and den = x - 1, the factor x - 1 leaves
    // x + 1 over 1, up to the constant the gcd carries.
    if (!num.is_zero()) {
        const Poly<Rational> g = gcd_multivariate(num, den);
        if (total_degree(g) > 0) {
            num = exact_divide_multivariate(num, g);
            den = exact_divide_multivariate(den, g);
        }
    }
    return make_mul(ctx, {polynomial_to_expr(ctx, num),
                          make_pow(ctx, polynomial_to_expr(ctx, den), make_small_integer(ctx, -1))});
}

}  // namespace

ExprMatrix expr_inverse(Context& ctx, const ExprMatrix& m) {
    require_square_matrix(m.rows, m.cols, "inverse");
    const std::size_t n = m.rows;
    ExprMatrix inv;
    inv.rows = inv.cols = n;
    if (all_numbers(m)) {
        const RationalMatrix r = inverse(to_rational_matrix(m));
        for (const Rational& v : r.data()) inv.entries.push_back(make_number_node(ctx, v));
        return inv;
    }
    KernelTable kernels(ctx);
    const PolyMatrix p = poly_matrix_over_kernels(ctx, m, kernels);
    const PolyLUResult f = poly_lu(p);
    // A rank below n from the polynomial LU means there is no inverse.
    if (f.rank < n) throw Error(ErrorCode::kDomainError, "singular matrix");
    // The last pivot is det(P A); with stand-ins it may still vanish once the
    // subexpressions are put back (1/x next to x, say).
    const Poly<Rational>& d = f.U.at(n - 1, n - 1);
    // This check runs only when the table rewrote something, since only then can restoring the
    // subexpressions make the pivot vanish.
    if (!kernels.empty()) {
        const Expr det = kernels.restore(polynomial_to_expr(ctx, d));
        if (is_zero_number(det)) throw Error(ErrorCode::kDomainError, "singular matrix");
    }
    inv.entries.resize(n * n);
    // Zero and one are built over p's variables so that they share the ring of the LU factors.
    const Poly<Rational> zero(Rational(0), p.variables());
    for (std::size_t j = 0; j < n; ++j) {
        std::vector<Poly<Rational>> e(n, zero);
        e[j] = Poly<Rational>(Rational(1), p.variables());
        // Column j of the inverse is solved from the unit vector e_j. The solver returns it
        // multiplied by d, so each entry is divided by d after common factors cancel.
        const std::vector<Poly<Rational>> z = poly_lu_solve_scaled(f, e);  // d * column j of A^-1
        for (std::size_t i = 0; i < n; ++i) {
            // The entry is stored at i * n + j, row-major, so the inverse is filled column by
            // column.
            inv.entries[i * n + j] = kernels.restore(cancelled_quotient(ctx, z[i], d));
        }
    }
    return inv;
}

ExprMatrix expr_reduced_echelon(Context& ctx, const ExprMatrix& m) {
    ExprMatrix out;
    out.rows = m.rows;
    out.cols = m.cols;
    // The numeric path is the exact rational rref. The polynomial path uses no kernel table, so
    // every entry must already be a polynomial in its symbols or to_poly_matrix throws.
    if (all_numbers(m)) {
        const RrefResult r = rref(to_rational_matrix(m));
        for (const Rational& v : r.reduced.data()) out.entries.push_back(make_number_node(ctx, v));
        return out;
    }
    const PolyReducedEchelon r = poly_reduced_echelon(expr_matrix_to_poly_matrix(ctx, m));
    out.entries.reserve(m.rows * m.cols);
    for (std::size_t i = 0; i < m.rows; ++i) {
        for (std::size_t j = 0; j < m.cols; ++j)
            out.entries.push_back(cancelled_quotient(ctx, r.scaled.at(i, j), r.denominator));
    }
    return out;
}

// Reads [[a, b], [c, d]]: an outer bracket, then bracketed rows separated by commas, with entries
// split at top-level commas and closing brackets.
PolyMatrix parse_poly_matrix(Context& ctx, std::string_view text) {
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skip_blanks();
    if (i == text.size() || text[i] != '[') throw Error(ErrorCode::kParseError, "poly matrix: expected [");
    ++i;
    std::vector<std::vector<std::string>> rows;
    for (;;) {
        skip_blanks();
        // A closing bracket or the end of the text ends the rows; that bracket is not consumed and
        // anything after it is ignored.
        if (i == text.size() || text[i] == ']') break;
        if (text[i] != '[') throw Error(ErrorCode::kParseError, "poly matrix: expected [ for row");
        ++i;
        std::vector<std::string> row;
        for (;;) {
            skip_blanks();
            // Text that ends inside a row ends that row as it stands.
            if (i == text.size()) break;
            if (text[i] == ']') {
                ++i;
                break;
            }
            const std::size_t start = i;
            // Parenthesis depth keeps commas inside calls such as f(a, b) from splitting an entry;
            // only round parentheses are counted.
            int depth = 0;
            while (i < text.size() && !(depth == 0 && (text[i] == ',' || text[i] == ']'))) {
                if (text[i] == '(') ++depth;
                if (text[i] == ')') --depth;
                ++i;
            }
            std::string entry(text.substr(start, i - start));
            while (!entry.empty() && entry.back() == ' ') entry.pop_back();
            while (!entry.empty() && entry.front() == ' ') entry.erase(entry.begin());
            row.push_back(std::move(entry));
            if (i < text.size() && text[i] == ',') ++i;
        }
        rows.push_back(std::move(row));
        skip_blanks();
        if (i == text.size()) break;
        if (text[i] == ',') ++i;
    }
    // An empty list gives a 0 x 0 matrix over x.
    if (rows.empty()) return PolyMatrix(0, 0, {"x"});
    // Every row must have the first row's length.
    for (const auto& row : rows)
        if (row.size() != rows.front().size())
            throw Error(ErrorCode::kParseError, "poly matrix: inconsistent row lengths");
    std::vector<Expr> entries;
    for (const auto& row : rows)
        for (const std::string& e : row) entries.push_back(parse_expression(ctx, e));
    // Entries are parsed row-major, matching the indexing of to_poly_matrix.
    return to_poly_matrix(ctx, rows.size(), rows.front().size(), entries);
}

std::string expr_matrix_to_string(const ExprMatrix& m) {
    // Printed as [a, b; c, d], with rows separated by "; " and entries by ", ".
    std::string s = "[";
    for (std::size_t i = 0; i < m.rows; ++i) {
        if (i) s += "; ";
        for (std::size_t j = 0; j < m.cols; ++j) {
            if (j) s += ", ";
            s += expr_to_string(m.at(i, j));
        }
    }
    return s + "]";
}

}  // namespace tovalix

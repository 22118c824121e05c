// Tests of matrix literals and of the determinant and inverse of matrices of
// expressions (checked against exact rational arithmetic at points).
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "matrix/determinant.h"
#include "matrix/expr_matrix.h"
#include "matrix/inverse.h"
#include "matrix/matrix_literal.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

using Rows = std::vector<std::vector<std::string>>;

// parse_matrix_text only splits the text into rows of entry strings and does not parse the
// entries. The semicolon form and the nested-bracket form give the same rows.
TEST(MatrixLiteral, Forms) {
    struct Case {
        const char* text;
        Rows rows;
    };
    // Empty entries such as the gap in "1,,2" and a trailing "; " are dropped. Commas inside
    // parentheses, as in f(a, b), do not split an entry. An inner bracket after an entry, as in
    // "[x^2, [1]]", stays as an entry's text.
    const std::vector<Case> cases = {
        {"[1, 2; 3, 4]", {{"1", "2"}, {"3", "4"}}},
        {"[[1, 2], [3, 4]]", {{"1", "2"}, {"3", "4"}}},
        {"[1,2;3,4]", {{"1", "2"}, {"3", "4"}}},
        {"  [x, 1; 1, x]  ", {{"x", "1"}, {"1", "x"}}},
        // The host hands a 1 x 1 concatenation over as its entry.
        {"x", {{"x"}}},
        {"sin(x)^2", {{"sin(x)^2"}}},
        {"[f(a, b), 1]", {{"f(a, b)", "1"}}},
        {"[1,,2]", {{"1", "2"}}},
        {"[1, 2;]", {{"1", "2"}}},
        {"[[1, 2]]", {{"1", "2"}}},
        {"[x^2, [1]]", {{"x^2", "[1]"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // The expected value is compared as a whole vector of rows of strings.
        EXPECT_EQ(parse_matrix_text(k.text), k.rows);
    }
}

TEST(MatrixLiteral, Errors) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"[]", "empty matrix"},
        {"[ ; ]", "empty matrix"},
        {"", "empty matrix"},
        {"[1, 2, 3; 4, 5]", "rows of unequal length (3 entries in row 1, 2 in row 2)"},
        {"[[1, 2], [3]]", "rows of unequal length (2 entries in row 1, 1 in row 2)"},
        {"1, 2", "a matrix needs its brackets: [1, 2]"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(error_text_of([&] { parse_matrix_text(k.text); }), k.message);
    }
    // split_top_level keeps a trailing empty piece, and empty input gives one empty piece, so
    // empty entries are dropped later by parse_matrix_text.
    EXPECT_EQ(split_top_level("a,b,", ','), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(split_top_level("", ','), (std::vector<std::string>{""}));
}

// Every test that uses this fixture builds, simplifies and prints its expressions in the one
// Context.
class ExprMatrixTest : public ::testing::Test {
protected:
    Context ctx;

    ExprMatrix read(const std::string& text) { return parse_expr_matrix(ctx, text); }

    // The value of an expression with its symbols set to rationals.
    Rational value_at(const Expr& e, const std::unordered_map<std::string, Rational>& point) {
        // Each symbol is replaced by a number node and the result is simplified. If the simplified
        // result is not a number, a failure is recorded and 0 is returned so that the test goes
        // on.
        std::unordered_map<std::string, Expr> values;
        for (const auto& [name, v] : point) values.emplace(name, make_number_node(ctx, v));
        const Expr r = canonical_simplify(ctx, substitute_symbols(ctx, e, values));
        if (!r.is_number()) ADD_FAILURE() << expr_to_string(e) << " is not a number at the point: " << expr_to_string(r);
        return r.is_number() ? expr_numeric_value(r) : Rational(0);
    }

    RationalMatrix value_at(const ExprMatrix& m, const std::unordered_map<std::string, Rational>& point) {
        RationalMatrix r(m.rows, m.cols);
        // Entries are matched by their flat index, which relies on ExprMatrix::entries and
        // RationalMatrix::data using the same order.
        for (std::size_t k = 0; k < m.entries.size(); ++k) r.data()[k] = value_at(m.entries[k], point);
        return r;
    }
};

// The expected determinant is parsed and put through canonical_simplify, so both sides print in
// the same canonical form. For example, "[1/x, 1; 1, x]" gives 1/x*x - 1, which is 0.
TEST_F(ExprMatrixTest, KnownDeterminantsAndInverses) {
    struct Case {
        const char* matrix;
        const char* det;
    };
    const std::vector<Case> cases = {
        {"[1, 2; 3, 4]", "-2"},
        {"[[1/2, 1/3], [1/4, 1/5]]", "1/60"},
        {"x", "x"},
        {"[x, 1; 1, x]", "-1 + x^2"},
        {"[sin(x), cos(x); -cos(x), sin(x)]", "1"},
        {"[sqrt(2), 1; 1, sqrt(2)]", "1"},
        {"[1/x, 1; 1, x]", "0"},
        {"[a, b; c, d]", "a*d - b*c"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.matrix);
        EXPECT_EQ(expr_to_string(expr_determinant(ctx, read(k.matrix))),
                  expr_to_string(canonical_simplify(ctx, parse_expression(ctx, k.det))));
    }
    // [2, 1; 1, 1] has determinant 1, so its inverse is the adjugate [1, -1; -1, 2].
    EXPECT_EQ(expr_matrix_to_string(expr_inverse(ctx, read("[2, 1; 1, 1]"))), "[1, -1; -1, 2]");
    EXPECT_EQ(expr_matrix_to_string(expr_inverse(ctx, read("[sqrt(2), 1; 1, sqrt(2)]"))),
              "[sqrt(2), -1; -1, sqrt(2)]");
    // The inverse never divides by a determinant that is zero.
    for (const char* singular : {"[1, 2; 2, 4]", "[x, x; 1, 1]", "[1/x, 1; 1, x]", "[x, y; x^2, x*y]", "0"}) {
        SCOPED_TRACE(singular);
        EXPECT_EQ(error_text_of([&] { expr_inverse(ctx, read(singular)); }), "singular matrix");
    }
    EXPECT_EQ(error_text_of([&] { expr_determinant(ctx, read("[1, 2, 3; 4, 5, 6]")); }),
              "determinant requires square matrix");
    EXPECT_EQ(error_text_of([&] { expr_inverse(ctx, read("[x, 2, 3; 4, 5, 6]")); }),
              "inverse requires square matrix");
    // Entries are read as polynomials over all symbols, never as 0.
    EXPECT_EQ(error_text_of([&] { expr_matrix_to_poly_matrix(ctx, read("[x, sin(x); 1, 2]")); }),
              "entry sin(x) (row 1, column 2) is not a polynomial in x");
    // The polynomial matrix takes its variable list from the symbols of the entries.
    EXPECT_EQ(expr_matrix_to_poly_matrix(ctx, read("[x, y; 1, 2]")).variables(), (std::vector<std::string>{"x", "y"}));
}

// det(A) and inv(A) of random symbolic matrices agree with the rational
// determinant and inverse at random points, up to 6 x 6.
TEST_F(ExprMatrixTest, DeterminantAndInverseAgreeAtPoints) {
    const uint64_t seed = 4122;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<int> coef(-4, 4);
    // Every entry is "0" plus each term times a coefficient in [-4, 4]. The leading 0 lets each
    // term be appended as " + (c)*t", and the coefficients can be zero or negative.
    const std::vector<std::string> terms = {"1", "x", "y", "x*y", "x^2"};
    for (std::size_t n = 1; n <= 6; ++n) {
        std::string text = "[";
        for (std::size_t i = 0; i < n; ++i) {
            if (i) text += "; ";
            for (std::size_t j = 0; j < n; ++j) {
                if (j) text += ", ";
                text += "0";
                for (const std::string& t : terms) text += " + (" + std::to_string(coef(gen)) + ")*" + t;
            }
        }
        text += "]";
        SCOPED_TRACE(text);
        const ExprMatrix a = read(text);
        const Expr det = expr_determinant(ctx, a);
        const ExprMatrix inv = expr_inverse(ctx, a);
        // Each size is checked at two points, with x = c/7 and y = (c+11)/3, which places y in
        // [7/3, 5].
        for (int k = 0; k < 2; ++k) {
            const std::unordered_map<std::string, Rational> point = {{"x", Rational(coef(gen), 7)},
                                                                     {"y", Rational(coef(gen) + 11, 3)}};
            const RationalMatrix at = value_at(a, point);
            EXPECT_EQ(value_at(det, point), determinant(at));
            // The rational inverse is compared only where the determinant at the point is not
            // zero, because the symbolic inverse is not defined there.
            if (!determinant(at).is_zero()) {
                EXPECT_EQ(value_at(inv, point), inverse(at));
            }
        }
    }
}

}  // namespace
}  // namespace tovalix

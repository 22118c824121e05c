// Tests of the matrix-expression language, the literal readers and the text forms.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "matrix/matrix_expression.h"

namespace tovalix {
namespace {

// Evaluates the text and prints the result, or returns "error <code>: <message>" when an Error is
// thrown, so one string compares both successful values and failures.
std::string eval_text(const std::string& text, const MatrixVariables& vars = {}) {
    try {
        return matrix_value_to_string(parse_matrix_expression(text, vars));
    } catch (const Error& e) {
        return "error " + std::to_string(e.code()) + ": " + e.what();
    }
}

// Each case gives an input text and what eval_text returns for it. The variables show that a bare
// name reads a variable even when it is also a function name: "det" gives 7, while "det(...)"
// calls the function.
TEST(MatrixExpression, Values) {
    MatrixVariables vars;
    vars["A"] = parse_matrix_literal("[[1,2],[3,4]]");
    vars["x"] = Rational(3);
    // The name "det" is both a variable here and a function, and the two are kept apart by the
    // parenthesis that follows the name.
    vars["det"] = Rational(7);
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1/2*4", "2"},
        {"--2", "2"},
        {"- -2", "2"},
        {"-[[1,2]]", "[[-1,-2]]"},
        {"2*[[1,2]]", "[[2,4]]"},
        {"[[1,2]]*2", "[[2,4]]"},
        {"[[1,2]]*[[1],[1]]", "[[3]]"},
        {"det([[1,2],[3,4]])", "-2"},
        {"rank([[1,2],[2,4]])", "1"},
        {"det", "7"},
        {"x*2", "6"},
        {" 2*A - transpose(A) ", "[[1,1],[4,4]]"},
        {"inverse(A)*A", "[[1,0],[0,1]]"},
        {"rref([[0,2,4],[1,1,1]])", "[[1,0,-1],[0,1,2]]"},
        {"trace(A) + det(A)", "3"},
        {"(1 - 3/2) * 4", "-2"},
        {"[]", "[]"},
        {"[[],[]]", "[[],[]]"},
        {"", "error 101: empty matrix expression"},
        {"   ", "error 101: expected matrix expression value"},
        {"2 3", "error 101: trailing matrix-expression input"},
        {"3 / 4", "error 101: trailing matrix-expression input"},
        {"2A", "error 101: trailing matrix-expression input"},
        {"2*", "error 101: expected matrix expression value"},
        {"2+", "error 101: expected matrix expression value"},
        {"2+[[1]]", "error 200: invalid matrix-expression addition"},
        {"[[1]]-2", "error 200: invalid matrix-expression subtraction"},
        {"det(2)", "error 400: unknown matrix function: det"},
        {"Det([[1]])", "error 400: unknown matrix function: Det"},
        {"foo(q)", "error 100: unknown matrix variable: q"},
        {"(1", "error 101: expected ')'"},
        {"det(A, A)", "error 101: expected ')'"},
        {"+3", "error 101: invalid character in integer: +3"},
        {"+x", "error 101: expected rational number"},
        {"[1,2]", "error 101: expected '['"},
        {"[[x]]", "error 101: expected rational number"},
        {"[[1+1]]", "error 101: expected ']'"},
        {"1/0", "error 101: zero denominator in literal: 1/0"},
        {"A*[[1,2,3]]", "error 200: matrix multiply mismatch"},
        {"inverse([[1,2],[2,4]])", "error 200: singular matrix"},
    };
    // SCOPED_TRACE tags every failure with the input text, because the table rows have no names of
    // their own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(eval_text(c.text, vars), c.expected);
    }
}

// 100000 opening parentheses, and also 100000 unary minus signs, each end with the nesting error
// instead of running through recursion without a bound.
TEST(MatrixExpression, DeepNestingIsRefused) {
    std::string deep(100000, '(');
    EXPECT_EQ(eval_text(deep), "error 101: matrix expression nesting too deep");
    EXPECT_EQ(eval_text(std::string(100000, '-') + "1"), "error 101: matrix expression nesting too deep");
    // Texts from the workspace and JSON requests are bounded token by token.
    EXPECT_EQ(eval_text(std::string(100001, '7')), "error 300: matrix-expression number too large (100001, at most 100000)");
    // Names are limited to 256 characters, so 257 characters is one too many.
    EXPECT_EQ(eval_text(std::string(257, 'x')), "error 300: matrix-expression name too large (257, at most 256)");
    // A number of exactly 100000 digits is accepted and printed back at full length, which shows
    // the number limit is inclusive.
    EXPECT_EQ(eval_text(std::string(100000, '7')).size(), 100000u);
    // Fifty matched levels of nesting are well inside the limit and give back the plain value.
    EXPECT_EQ(eval_text(std::string(50, '(') + "1" + std::string(50, ')')), "1");
}

// parse_matrix_literal reports only the message, so these expectations carry no error code.
TEST(MatrixExpression, LiteralReaders) {
    auto lit = [](const char* t) {
        try {
            return matrix_to_string(parse_matrix_literal(t));
        } catch (const Error& e) {
            return std::string(e.what());
        }
    };
    EXPECT_EQ(lit("[]"), "[]");
    EXPECT_EQ(lit("[[1],[2,3]]"), "matrix rows have different lengths");
    EXPECT_EQ(lit("[[1 2]]"), "expected ']'");
    EXPECT_EQ(lit("[[1]] more"), "trailing matrix literal input");
    EXPECT_EQ(lit("["), "expected '['");
    EXPECT_EQ(lit("[["), "expected rational number");
    // Spaces around brackets and commas are skipped, and -2/4 is stored in lowest terms as -1/2.
    EXPECT_EQ(lit(" [ [ 1 , -2/4 ] ] "), "[[1,-1/2]]");
    // Each element is printed followed by ";", so an empty vector gives "".
    auto vec = [](const char* t) {
        try {
            std::string s;
            for (const auto& r : parse_rational_vector(t)) s += r.to_string() + ";";
            return s;
        } catch (const Error& e) {
            return std::string(e.what());
        }
    };
    EXPECT_EQ(vec("[ ]"), "");
    EXPECT_EQ(vec("[1, -2/6]"), "1;-1/3;");
    EXPECT_EQ(vec("[1,]"), "expected rational number");
    EXPECT_EQ(vec("[1 2]"), "expected ']'");
    // A lone "[" fails at the missing element here, while the matrix reader fails the same text at
    // the missing second '['.
    EXPECT_EQ(vec("["), "expected rational number");
    EXPECT_EQ(vec(""), "expected '['");
    EXPECT_EQ(vec("[1] x"), "trailing vector input");
}

TEST(MatrixExpression, PrettyFormat) {
    // Each column is right-aligned to its widest entry: column 0 holds "1" and "10", so its width
    // is 2, and column 1 holds "-2" and "3/4", so its width is 3. Rows are joined by newlines with
    // no newline at the end.
    EXPECT_EQ(format_matrix_pretty(parse_matrix_literal("[[1,-2],[10,3/4]]")), "[  1   -2 ]\n[ 10  3/4 ]");
    EXPECT_EQ(format_matrix_pretty(RationalMatrix()), "");
    // A matrix with one row and no columns still prints its brackets, while a matrix with no rows
    // prints nothing.
    EXPECT_EQ(format_matrix_pretty(RationalMatrix(1, 0)), "[  ]");
}

// Values are printed and parsed back with no variables set, and must give the same variant
// alternative and the same value.
TEST(MatrixExpression, TextRoundTrip) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<long> num(-1000, 1000), den(1, 50);
    std::uniform_int_distribution<int> dim(0, 4);
    MatrixVariables none;
    for (int trial = 0; trial < 200; ++trial) {
        MatrixValue v;
        // Every third trial uses a scalar, and the other trials use matrices of up to 5 x 4.
        if (trial % 3 == 0) {
            v = Rational(num(rng), den(rng));
        } else {
            // Odd trials add one to the row count, so they always have at least one row. Even
            // trials can produce zero rows.
            std::size_t r = static_cast<std::size_t>(dim(rng)) + (trial % 2), c = static_cast<std::size_t>(dim(rng));
            if (r == 0) c = 0;  // a matrix without rows is always written as []
            RationalMatrix m(r, c);
            for (auto& e : m.data()) e = Rational(num(rng), den(rng));
            v = m;
        }
        const std::string text = matrix_value_to_string(v);
        SCOPED_TRACE(text);
        MatrixValue back = parse_matrix_expression(text, none);
        // Comparing index() catches a scalar coming back as a 1 x 1 matrix, or the reverse.
        EXPECT_EQ(back.index(), v.index());
        EXPECT_TRUE(back == v);
    }
    // Huge integers survive exactly.
    MatrixValue big = parse_matrix_expression("[[123456789012345678901234567890/7]]", none);
    EXPECT_TRUE(parse_matrix_expression(matrix_value_to_string(big), none) == big);
}

}  // namespace
}  // namespace tovalix

// Tests of the Smith form of polynomial matrices: S = P a Q with unimodular
// P and Q, S diagonal with a divisibility chain.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "expr/context.h"
#include "matrix/expr_matrix.h"
#include "matrix/poly_determinant.h"
#include "matrix/smith_form.h"
#include "poly/poly_arith.h"

namespace tovalix {
namespace {

// Each parse uses a fresh Context.
PolyMatrix read(const std::string& text) {
    Context ctx;
    return parse_poly_matrix(ctx, text);
}

// Over the rationals the units of the polynomial ring are the nonzero constants, so this tests
// whether a determinant makes its matrix unimodular.
bool constant_nonzero(const Poly<Rational>& p) { return !p.is_zero() && total_degree(p) == 0; }

// Verifies P·a·Q = S, that P and Q are unimodular and that S is zero off the diagonal. The
// divisibility chain is checked only through the expected S in the table.
void check_smith(const PolyMatrix& a, const PolySmithResult& r) {
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(poly_matrix_multiply(poly_matrix_multiply(r.P, a), r.Q), r.S)
        << "S " << poly_matrix_to_string(r.S) << " P " << poly_matrix_to_string(r.P) << " Q "
        << poly_matrix_to_string(r.Q);
    EXPECT_TRUE(constant_nonzero(poly_determinant(r.P))) << poly_matrix_to_string(r.P);
    EXPECT_TRUE(constant_nonzero(poly_determinant(r.Q))) << poly_matrix_to_string(r.Q);
    for (std::size_t i = 0; i < r.S.rows(); ++i) {
        for (std::size_t j = 0; j < r.S.cols(); ++j) {
            if (i != j) {
                EXPECT_TRUE(r.S.at(i, j).is_zero()) << poly_matrix_to_string(r.S);
            }
        }
    }
}

TEST(SmithForm, Table) {
    struct Case {
        const char* a;
        // Exact expected S; nonzero entries are normalised, e.g. 2x,4,6,3x has determinant 6x^2 -
        // 24 but appears as -4 + x^2.
        const char* diagonal;  // the expected S
    } cases[] = {
        {"[[x, 0], [0, x^2]]", "[[x, 0], [0, x^2]]"},
        // Neither diagonal entry divides the other: the invariant factors are gcd and lcm.
        {"[[x^2, 0], [0, x]]", "[[x, 0], [0, x^2]]"},
        {"[[x - 1, 0], [0, x - 2]]", "[[1, 0], [0, 2 - 3*x + x^2]]"},
        {"[[1, x], [x, 1]]", "[[1, 0], [0, -1 + x^2]]"},
        {"[[0, 0], [0, x]]", "[[x, 0], [0, 0]]"},
        {"[[2*x, 4], [6, 3*x]]", "[[1, 0], [0, -4 + x^2]]"},
        {"[[x, 1, 0], [0, x, 1], [0, 0, x]]", "[[1, 0, 0], [0, 1, 0], [0, 0, x^3]]"},
        {"[[0, 0], [0, 0]]", "[[0, 0], [0, 0]]"},
        {"[[3, 5], [7, 11]]", "[[1, 0], [0, 1]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const PolyMatrix a = read(c.a);
        const PolySmithResult r = poly_smith_form(a);
        check_smith(a, r);
        // Equality is exact, so normalisation matters: [[3,5],[7,11]] has determinant -2, yet S is
        // the identity.
        EXPECT_EQ(r.S, read(c.diagonal)) << poly_matrix_to_string(r.S);
    }
}

TEST(SmithForm, ShapesAndVariables) {
    // A non-square matrix returns ok = false instead of throwing, and the 0x0 matrix succeeds.
    EXPECT_FALSE(poly_smith_form(PolyMatrix(2, 3, {"x"})).ok);
    EXPECT_TRUE(poly_smith_form(PolyMatrix(0, 0, {"x"})).ok);
    try {
        // Entries in two variables throw Error with code 400.
        poly_smith_form(read("[[x, y], [1, 0]]"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 400);
    }
    // One variable that is not first in the list is still the variable of division.
    const PolyMatrix a = read("[[y^2 - 1, 0], [0, y + 1]]");
    check_smith(a, poly_smith_form(a));
}

TEST(SmithForm, RandomMatrices) {
    const unsigned seed = 3021;
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<int> coefficient(-3, 3), degree(0, 2);
    // Five random 3x3 matrices with integer coefficients in -3..3 and degree up to 2, built as
    // text for the parser.
    for (int round = 0; round < 5; ++round) {
        std::string text = "[";
        for (int i = 0; i < 3; ++i) {
            text += i ? ", [" : "[";
            for (int j = 0; j < 3; ++j) {
                if (j) text += ", ";
                std::string entry = "0";
                // Terms run from x^k down to x^0 after a leading "0", so a zero coefficient simply
                // contributes nothing.
                for (int k = degree(gen); k >= 0; --k) entry += " + (" + std::to_string(coefficient(gen)) + ")*x^" + std::to_string(k);
                text += entry;
            }
            text += "]";
        }
        text += "]";
        // The trace includes the matrix text so a failing round can be reproduced.
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + text);
        const PolyMatrix a = read(text);
        check_smith(a, poly_smith_form(a));
    }
}

}  // namespace
}  // namespace tovalix

// Tests of RationalMatrix, the determinant, rref, inverse and rank.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/inverse.h"
#include "matrix/matrix_expression.h"
#include "matrix/matrix_multiply.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

// Builds a rational matrix from its bracketed text form, e.g. "[[1,2],[3,4]]".
RationalMatrix M(const char* text) { return parse_matrix_literal(text); }

TEST(RationalMatrix, AccessIsBoundsChecked) {
    RationalMatrix m(2, 3);
    EXPECT_EQ(error_text_of([&] { (void)m.at(2, 0); }), "matrix index out of range");
    EXPECT_EQ(error_text_of([&] { (void)m.at(0, 3); }), "matrix index out of range");
    // Casting -1 gives the largest size_t, which must still be reported as out of range.
    EXPECT_EQ(error_text_of([&] { (void)m.at(static_cast<std::size_t>(-1), 0); }), "matrix index out of range");
    EXPECT_EQ(error_text_of([&] { (void)m.row(2); }), "row index out of range");
    // Matrices of different shapes never compare equal.
    EXPECT_FALSE(RationalMatrix(1, 2) == RationalMatrix(2, 1));
}

TEST(RationalMatrix, ShapesAndElementary) {
    EXPECT_EQ(matrix_to_string(M("[[-3/4]]")), "[[-3/4]]");
    // A 2x0 matrix prints as two empty rows.
    EXPECT_EQ(matrix_to_string(RationalMatrix(2, 0)), "[[],[]]");
    EXPECT_EQ(matrix_to_string(RationalMatrix()), "[]");
    // The trace of the empty matrix is the empty sum 0, while its determinant (below) is the empty
    // product 1.
    EXPECT_EQ(trace(RationalMatrix()), Rational(0));
    EXPECT_EQ(error_text_of([] { trace(RationalMatrix(2, 3)); }), "trace requires square matrix");
    EXPECT_EQ(error_text_of([] { matrix_add(RationalMatrix(2, 3), RationalMatrix(3, 2)); }),
              "matrix dimension mismatch");
    EXPECT_EQ(transpose(RationalMatrix(3, 0)).rows(), 0u);
    EXPECT_EQ(transpose(RationalMatrix(3, 0)).cols(), 3u);
    EXPECT_EQ(transpose(M("[[1,2,3],[4,5,6]]")), M("[[1,4],[2,5],[3,6]]"));
    EXPECT_EQ(error_text_of([] { matrix_multiply(RationalMatrix(2, 3), RationalMatrix(2, 3)); }),
              "matrix multiply mismatch");
    // 2x0 times 0x3 is a 2x3 matrix whose entries are empty sums, compared with a freshly built
    // 2x3 matrix.
    EXPECT_EQ(matrix_multiply(RationalMatrix(2, 0), RationalMatrix(0, 3)), RationalMatrix(2, 3));
}

TEST(Determinant, KnownValues) {
    EXPECT_EQ(determinant(RationalMatrix()), Rational(1));
    EXPECT_EQ(error_text_of([] { determinant(RationalMatrix(2, 3)); }), "determinant requires square matrix");
    // (1/2)(1/5) - (1/3)(1/4) = 1/10 - 1/12 = 1/60.
    EXPECT_EQ(determinant(M("[[1/2,1/3],[1/4,1/5]]")), Rational(1, 60));
    // The identity with its first two rows swapped has determinant -1.
    EXPECT_EQ(determinant(M("[[0,1,0,0],[1,0,0,0],[0,0,1,0],[0,0,0,1]]")), Rational(-1));
    // The first column is zero, so the determinant is 0.
    EXPECT_EQ(determinant(M("[[0,1,2,3],[0,4,5,6],[0,7,8,9],[0,1,1,1]]")), Rational(0));
    // Rows 0 and 1 are equal, so the determinant is 0.
    EXPECT_EQ(determinant(M("[[1,2,3,4],[1,2,3,4],[5,6,7,9],[1,0,0,1]]")), Rational(0));
    // Hilbert matrix of order 4.
    RationalMatrix h(4, 4);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j) h.at(i, j) = Rational(1, static_cast<long>(i + j + 1));
    EXPECT_EQ(determinant(h), Rational(1, 6048000));
}

TEST(Determinant, MultiplicativeOnRandomMatrices) {
    std::mt19937 rng(12345);
    for (std::size_t n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        for (int trial = 0; trial < 4; ++trial) {
            RationalMatrix a = random_rational_matrix(rng, n, n), b = random_rational_matrix(rng, n, n);
            // Multiplicativity and transpose invariance are checked on random matrices of order 1
            // to 7 from a fixed seed.
            EXPECT_EQ(determinant(matrix_multiply(a, b)), determinant(a) * determinant(b));
            EXPECT_EQ(determinant(transpose(a)), determinant(a));
            // Scaling one row by 3 scales the determinant by 3.
            RationalMatrix s = a;
            for (std::size_t j = 0; j < n; ++j) s.at(0, j) = s.at(0, j) * Rational(3);
            EXPECT_EQ(determinant(s), determinant(a) * Rational(3));
        }
    }
}

TEST(Rref, KnownForms) {
    // Rows are swapped so the pivot of column 0 is 1. Then [0,2,4] is halved to [0,1,2], and the
    // first row becomes [1,1,1] - [0,1,2] = [1,0,-1].
    RrefResult r = rref(M("[[0,2,4],[1,1,1]]"));
    EXPECT_EQ(r.reduced, M("[[1,0,-1],[0,1,2]]"));
    EXPECT_EQ(r.pivot_columns, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(r.rank, 2u);
    r = rref(M("[[1,2],[2,4],[0,0]]"));
    EXPECT_EQ(r.rank, 1u);
    // Row 1 is twice row 0 and eliminates to zero, leaving rank 1 with the zero rows last.
    EXPECT_EQ(r.reduced, M("[[1,2],[0,0],[0,0]]"));
    EXPECT_EQ(rref(RationalMatrix(3, 4)).rank, 0u);
    EXPECT_EQ(rank(RationalMatrix(0, 5)), 0u);
    EXPECT_EQ(rank(M("[[1,2],[2,4]]")), 1u);
}

TEST(Inverse, ProductWithInverseIsIdentity) {
    EXPECT_EQ(inverse(M("[[2,1],[1,1]]")), M("[[1,-1],[-1,2]]"));
    EXPECT_EQ(inverse(RationalMatrix()), RationalMatrix());
    EXPECT_EQ(error_text_of([] { inverse(M("[[1,2],[2,4]]")); }), "singular matrix");
    EXPECT_EQ(error_text_of([] { inverse(RationalMatrix(2, 3)); }), "inverse requires square matrix");
    std::mt19937 rng(777);
    for (std::size_t n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        RationalMatrix a = random_rational_matrix(rng, n, n);
        // Singular draws have no inverse and are skipped.
        if (determinant(a).is_zero()) continue;
        RationalMatrix ai = inverse(a);
        EXPECT_EQ(matrix_multiply(a, ai), identity_matrix(n));
        EXPECT_EQ(matrix_multiply(ai, a), identity_matrix(n));
        EXPECT_EQ(determinant(ai) * determinant(a), Rational(1));
        EXPECT_EQ(rank(a), n);
    }
    // Row 3 is row 1 plus row 2 (1+4=5, 2+5=7, 3+6=9), so the matrix is singular and the error
    // code is 200.
    EXPECT_EQ(error_code_of([] { inverse(M("[[1,2,3],[4,5,6],[5,7,9]]")); }), 200);
}

}  // namespace
}  // namespace tovalix

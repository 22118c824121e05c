// Tests of SparseMatrix (batch mode, CSR copy, conversions) and sparse sums and products.
#include <gtest/gtest.h>

#include <functional>

#include "base/error.h"
#include "matrix/matrix_multiply.h"
#include "matrix/sparse_arithmetic.h"
#include "sparse_random.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

using test::random_sparse;
using test::sparse_of;

// Repeated set calls before any read add up: (0, 0) gets 3 + 4 = 7, and (1, 2) gets 2 - 2 = 0,
// which stores nothing. The first get merges the batch and leaves batch mode. After that, set
// replaces the value.
TEST(SparseMatrix, BatchModeSumsThenDirectModeReplaces) {
    SparseMatrix m(2, 3);
    m.set(0, 0, Rational(3));
    m.set(0, 0, Rational(4));
    m.set(1, 2, Rational(2));
    m.set(1, 2, Rational(-2));
    EXPECT_TRUE(m.in_batch_mode());
    EXPECT_EQ(m.get(0, 0), Rational(7));
    // The get above ends batch mode, so later sets take the direct path.
    EXPECT_FALSE(m.in_batch_mode());
    EXPECT_TRUE(m.row(1).empty());
    // The cancelled (1, 2) left no stored zero, so only (0, 0) counts.
    EXPECT_EQ(m.nnz(), 1u);
    m.set(0, 0, Rational(4));
    EXPECT_EQ(m.get(0, 0), Rational(4));
    m.set(0, 0, Rational(0));  // a zero erases
    m.set(0, 1, Rational(0));  // and is a no-op on an empty position
    EXPECT_EQ(m.nnz(), 0u);
}

TEST(SparseMatrix, BoundsAndLimits) {
    SparseMatrix m(2, 3);
    // Row, column and vector-length errors all use code 100.
    EXPECT_EQ(error_code_of([&] { m.row(2); }), 100);
    EXPECT_EQ(error_code_of([&] { m.get(0, 3); }), 100);
    EXPECT_EQ(error_code_of([&] { m.set(2, 0, Rational(1)); }), 100);
    EXPECT_EQ(error_code_of([&] { m.matvec({Rational(1)}); }), 100);
    // A vector of the wrong length is simply not a null vector, with no throw.
    EXPECT_FALSE(m.is_null_vector({Rational(1)}));
    // A size from a request or a file is checked before the row maps are allocated.
    EXPECT_EQ(error_code_of([] { SparseMatrix big(1000000000, 1000000000); }), 300);
}

TEST(SparseMatrix, ConversionsAndProducts) {
    const uint64_t seed = 14150;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 6; ++round) {
        SparseMatrix a = random_sparse(gen, 5 + round, 4 + round, 0.3);
        RationalMatrix d = a.to_dense();
        // Converting to dense and back must give an equal sparse matrix, so no stored zeros appear
        // on the way.
        EXPECT_EQ(SparseMatrix::from_dense(d), a);
        EXPECT_EQ(a.transpose().to_dense(), transpose(d));
        const std::vector<Rational> x = test::random_vector(gen, a.cols());
        // x as a one-column dense matrix, so the dense product can serve as the reference for
        // matvec.
        RationalMatrix xc(a.cols(), 1);
        for (std::size_t j = 0; j < a.cols(); ++j) xc.at(j, 0) = x[j];
        const RationalMatrix y = matrix_multiply(d, xc);
        const std::vector<Rational> ys = a.matvec(x);
        for (std::size_t i = 0; i < a.rows(); ++i) EXPECT_EQ(ys[i], y.at(i, 0));
        // is_solution must accept the exact right-hand side that matvec produced.
        EXPECT_TRUE(a.is_solution(x, ys));
        // Rows walk in ascending column order and store no zero.
        for (std::size_t i = 0; i < a.rows(); ++i) {
            std::size_t last = 0;
            // first is needed because last starts at 0, which would wrongly reject a second entry
            // in column 0 or accept one out of order.
            bool first = true;
            for (const auto& [c, v] : a.row(i)) {
                EXPECT_TRUE(first || c > last);
                EXPECT_FALSE(v.is_zero());
                last = c;
                first = false;
            }
        }
    }
}

TEST(SparseMatrix, ParallelCsrCountAgreesWithSequential) {
    // Fixed chunk counts for row totals around 4096 and two worker counts.
    EXPECT_EQ(csr_chunk_count(4097, 8), 5u);
    EXPECT_EQ(csr_chunk_count(4096, 8), 4u);
    EXPECT_EQ(csr_chunk_count(5000, 2), 2u);
    for (std::size_t rows : {4095u, 4096u, 5000u}) {
        SparseMatrix m(rows, 7);
        for (std::size_t i = 0; i < rows; ++i)
            for (std::size_t j = 0; j < i % 5; ++j) m.set(i, (i + j) % 7, Rational(long(i + 1)));
        m.build_csr();
        const auto& ptr = m.csr_row_ptr();
        ASSERT_EQ(ptr.size(), rows + 1);
        // Each gap in the parallel row pointers must equal the row's size, so no chunk edge loses
        // or repeats a row.
        for (std::size_t i = 0; i < rows; ++i) ASSERT_EQ(ptr[i + 1] - ptr[i], m.row(i).size()) << "row " << i;
    }
    SparseMatrix empty(0, 3);
    empty.build_csr();
    // A matrix with no rows still has the single leading 0 in its row pointers.
    EXPECT_EQ(empty.csr_row_ptr(), std::vector<std::size_t>{0});
    EXPECT_EQ(empty.to_dense().rows(), 0u);
}

TEST(SparseArithmetic, AgreesWithDense) {
    const uint64_t seed = 14164;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 6; ++round) {
        // a and b share a shape for the sums, and c has 5 rows to match a's 5 columns for the
        // product.
        SparseMatrix a = random_sparse(gen, 4 + round, 5, 0.4), b = random_sparse(gen, 4 + round, 5, 0.4);
        SparseMatrix c = random_sparse(gen, 5, 3 + round, 0.4);
        // Operands still in batch mode count like merged ones.
        EXPECT_EQ(sparse_add(a, b).to_dense(), matrix_add(a.to_dense(), b.to_dense()));
        EXPECT_EQ(sparse_subtract(a, b).to_dense(), matrix_subtract(a.to_dense(), b.to_dense()));
        EXPECT_EQ(sparse_multiply(a, c).to_dense(), matrix_multiply(a.to_dense(), c.to_dense()));
        // a - a must cancel to no stored entries at all, not to stored zeros.
        EXPECT_EQ(sparse_subtract(a, a).nnz(), 0u);
    }
}

TEST(SparseArithmetic, CancellationsAndShapes) {
    // [1, 2] + [3, -2] = [4, 0], and the cancelled position is not stored.
    EXPECT_EQ(sparse_add(sparse_of({{1, 2}}), sparse_of({{3, -2}})).nnz(), 1u);
    // 1 * 3 + 2 * 4 = 11.
    EXPECT_EQ(sparse_multiply(sparse_of({{1, 2}}), sparse_of({{3}, {4}})).get(0, 0), Rational(11));
    // 1 * 1 + 1 * (-1) = 0, so the 1 x 1 product stores nothing.
    EXPECT_EQ(sparse_multiply(sparse_of({{1, 1}}), sparse_of({{1}, {-1}})).nnz(), 0u);
    SparseMatrix zero(2, 3);
    // A 2 x 3 zero matrix times a 3 x 2 matrix keeps the 2 x 2 shape with no entries.
    SparseMatrix p = sparse_multiply(zero, sparse_of({{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(p.rows(), 2u);
    EXPECT_EQ(p.cols(), 2u);
    EXPECT_EQ(p.nnz(), 0u);
    SparseMatrix a23(2, 3), a22(2, 2);
    // Mismatched shapes use code 200, unlike the index errors, which use 100.
    EXPECT_EQ(error_code_of([&] { sparse_multiply(a23, a23); }), 200);
    EXPECT_EQ(error_code_of([&] { sparse_add(a22, a23); }), 200);
    EXPECT_EQ(error_code_of([&] { sparse_subtract(a22, a23); }), 200);
}

}  // namespace
}  // namespace tovalix

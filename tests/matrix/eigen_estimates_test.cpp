// Tests of the floating-point eigenvalue methods: QR estimates and Jacobi rotations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "matrix/eigen_estimates.h"
#include "tests/matrix/eig_support.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

using eig_test::matrix_of;


// Each case lists its eigenvalues in order of decreasing magnitude, so the order of the estimates
// is checked as well as their values. The upper triangular case has diagonal 2, -5, 1, which
// becomes -5, 2, 1. The companion matrix has last column 24, -38, 13, 2, the negated low
// coefficients of x^4 - 2x^3 - 13x^2 + 38x - 24 = (x-1)(x-2)(x-3)(x+4). Its roots sorted by
// magnitude are -4, 3, 2, 1.
TEST(QrEstimates, KnownMatrices) {
    struct Case {
        const char* name;
        RationalMatrix a;
        std::vector<double> expected;  // by decreasing magnitude
    } cases[] = {
        {"diag(1..5)", diagonal({1, 2, 3, 4, 5}), {5, 4, 3, 2, 1}},
        {"upper triangular", matrix_of({{R(2), R(7), R(1)}, {R(0), R(-5), R(3)}, {R(0), R(0), R(1)}}), {-5, 2, 1}},
        {"[[7/2]]", matrix_of({{R(7, 2)}}), {3.5}},
        {"symmetric 3 x 3", matrix_of({{R(2), R(-1), R(0)}, {R(-1), R(2), R(-1)}, {R(0), R(-1), R(2)}}),
         {2 + std::sqrt(2.0), 2.0, 2 - std::sqrt(2.0)}},
        {"companion of (x-1)(x-2)(x-3)(x+4)", matrix_of({{R(0), R(0), R(0), R(24)}, {R(1), R(0), R(0), R(-38)},
                                                        {R(0), R(1), R(0), R(13)}, {R(0), R(0), R(1), R(2)}}),
         {-4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> e = qr_eigenvalue_estimates(c.a);
        ASSERT_EQ(e.size(), c.expected.size());
        for (std::size_t k = 0; k < e.size(); ++k) EXPECT_NEAR(e[k], c.expected[k], 1e-8);
    }
    // The eigenvalues 1 and -1 have equal magnitude, so their order in the result is not fixed.
    // The test therefore compares only the larger and the smaller value.
    const std::vector<double> swap = qr_eigenvalue_estimates(matrix_of({{R(0), R(1)}, {R(1), R(0)}}));
    ASSERT_EQ(swap.size(), 2u);
    EXPECT_NEAR(std::max(swap[0], swap[1]), 1.0, 1e-12);
    EXPECT_NEAR(std::min(swap[0], swap[1]), -1.0, 1e-12);
    // A non-square matrix and a 0 x 0 matrix both give an empty result instead of an error.
    EXPECT_TRUE(qr_eigenvalue_estimates(RationalMatrix(2, 3)).empty());
    EXPECT_TRUE(qr_eigenvalue_estimates(RationalMatrix()).empty());
}

TEST(Jacobi, EdgeCases) {
    // An already diagonal input needs no rotation. The eigenvalues come back in diagonal order (3
    // then 1, unsorted) and the eigenvectors are the unit vectors.
    const JacobiEigenResult diag = jacobi_eigen_symmetric(diagonal({3, 1}), 10, 1e-10);
    EXPECT_TRUE(diag.converged);
    EXPECT_EQ(diag.iterations, 0);
    EXPECT_EQ(diag.eigenvalues, (std::vector<double>{3, 1}));
    EXPECT_EQ(diag.eigenvectors, (std::vector<std::vector<double>>{{1, 0}, {0, 1}}));

    // The expected values are 1 = 2 - 1 and 3 = 2 + 1, listed in that order, and the expected
    // iteration count is still 0.
    const JacobiEigenResult one = jacobi_eigen_symmetric(matrix_of({{R(2), R(1)}, {R(1), R(2)}}), 10, 1e-10);
    EXPECT_TRUE(one.converged);
    EXPECT_EQ(one.iterations, 0);
    ASSERT_EQ(one.eigenvalues.size(), 2u);
    EXPECT_NEAR(one.eigenvalues[0], 1, 1e-14);
    EXPECT_NEAR(one.eigenvalues[1], 3, 1e-14);

    // With a budget of 0 iterations the matrix is left as it is: the result is not converged and
    // the eigenvalues are the diagonal entries 2, 2.
    const JacobiEigenResult none = jacobi_eigen_symmetric(matrix_of({{R(2), R(1)}, {R(1), R(2)}}), 0, 1e-10);
    EXPECT_FALSE(none.converged);
    EXPECT_EQ(none.iterations, 0);
    EXPECT_EQ(none.eigenvalues, (std::vector<double>{2, 2}));
    EXPECT_TRUE(jacobi_eigen_symmetric(RationalMatrix(2, 3), 10, 1e-10).eigenvalues.empty());
}

// A v = lambda v for every pair, and the eigenvalues sum to the trace.
TEST(Jacobi, RandomSymmetricMatrices) {
    // The fixed seed is repeated in the trace so that a failing draw can be reproduced.
    const unsigned seed = 3032;
    std::mt19937_64 gen(seed);
    for (std::size_t n : {3u, 6u, 10u}) {
        const RationalMatrix a = eig_test::random_symmetric(gen, n, 9);
        SCOPED_TRACE("seed " + std::to_string(seed) + " n " + std::to_string(n));
        const JacobiEigenResult r = jacobi_eigen_symmetric(a, 10000, 1e-12);
        ASSERT_TRUE(r.converged);
        double sum = 0;
        for (std::size_t k = 0; k < n; ++k) {
            sum += r.eigenvalues[k];
            for (std::size_t i = 0; i < n; ++i) {
                double av = 0;
                // eigenvectors[k] holds the k-th eigenvector as a row. Entry i of A v is compared
                // with lambda_k v_i, using the exact entries converted to double.
                for (std::size_t j = 0; j < n; ++j) av += a.at(i, j).to_double() * r.eigenvectors[k][j];
                EXPECT_NEAR(av, r.eigenvalues[k] * r.eigenvectors[k][i], 1e-9);
            }
        }
        // The sum of the eigenvalues must equal the exact trace, because the trace is unchanged by
        // the similarity rotations.
        EXPECT_NEAR(sum, trace(a).to_double(), 1e-9);
        // The QR estimates find the same values.
        std::vector<double> jac = r.eigenvalues, qr = qr_eigenvalue_estimates(a);
        // Both lists are sorted before comparing, because the Jacobi order and the QR order (by
        // magnitude) differ.
        std::sort(jac.begin(), jac.end());
        std::sort(qr.begin(), qr.end());
        for (std::size_t k = 0; k < n; ++k) EXPECT_NEAR(jac[k], qr[k], 1e-8);
    }
}

}  // namespace
}  // namespace tovalix

// Tests of the numeric singular value decomposition: u diag(sigma) v = a,
// orthonormal factors, known values, and zero columns.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "matrix/svd.h"
#include "tests/matrix/eig_support.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

using eig_test::matrix_of;


// max |(u diag(s) v - a)(i, j)|.
double reconstruction_error(const RationalMatrix& a, const SvdResult& r) {
    // The largest absolute entry difference between the product u diag(sigma) v, taken in doubles,
    // and a. Row k of v pairs with column k of u, so v is used row by row.
    double worst = 0;
    for (std::size_t i = 0; i < a.rows(); ++i) {
        for (std::size_t j = 0; j < a.cols(); ++j) {
            double s = 0;
            for (std::size_t k = 0; k < r.singular_values.size(); ++k)
                s += r.u.at(i, k).to_double() * r.singular_values[k] * r.v.at(k, j).to_double();
            worst = std::max(worst, std::fabs(s - a.at(i, j).to_double()));
        }
    }
    return worst;
}

// Singular values are expected in decreasing order: diag(3, 4) gives {4, 3}, and the column (3, 4)
// gives sqrt(9 + 16) = 5. In these cases the count of values equals the column count, with zeros
// included, so the 2 x 3 zero-column case has 3.
TEST(NumericSvd, KnownValues) {
    struct Case {
        const char* name;
        RationalMatrix a;
        std::vector<double> sigma;
        std::size_t rank;
    } cases[] = {
        {"identity", identity_matrix(2), {1, 1}, 2},
        {"diag(3, 4)", matrix_of({{R(3), R(0)}, {R(0), R(4)}}), {4, 3}, 2},
        {"[[1, 1], [1, 1]]", matrix_of({{R(1), R(1)}, {R(1), R(1)}}), {2, 0}, 1},
        {"one column", matrix_of({{R(3)}, {R(4)}}), {5}, 1},
        // Zero columns used to divide by zero in the rotation (NaN into an exact rational).
        {"zero column", matrix_of({{R(0), R(3), R(0)}, {R(0), R(4), R(0)}}), {5, 0, 0}, 1},
        {"all zero", RationalMatrix(2, 2), {0, 0}, 0},
        {"3 x 2", matrix_of({{R(1), R(2)}, {R(3), R(4)}, {R(5), R(6)}}), {9.525518091565107, 0.514300580658644}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // rank counts the nonzero singular values in every case here, for example 1 for [[1, 1],
        // [1, 1]], whose values are 2 and 0.
        const SvdResult r = numeric_svd(c.a);
        ASSERT_EQ(r.singular_values.size(), c.sigma.size());
        for (std::size_t k = 0; k < c.sigma.size(); ++k) EXPECT_NEAR(r.singular_values[k], c.sigma[k], 1e-12);
        EXPECT_EQ(r.rank, c.rank);
        EXPECT_LT(reconstruction_error(c.a, r), 1e-12);
    }
    // A matrix with no rows yields no singular values at all, even with 3 columns.
    const SvdResult empty = numeric_svd(RationalMatrix(0, 3));
    EXPECT_TRUE(empty.singular_values.empty());
    EXPECT_EQ(empty.rank, 0u);
}

TEST(NumericSvd, RandomMatricesReconstruct) {
    const unsigned seed = 3031;
    // The seed is part of the trace message so a failing size can be reproduced.
    std::mt19937_64 gen(seed);
    for (std::size_t n : {3u, 6u, 9u}) {
        const RationalMatrix a = eig_test::random_matrix(gen, n, 20, 7);
        SCOPED_TRACE("seed " + std::to_string(seed) + " n " + std::to_string(n));
        const SvdResult r = numeric_svd(a);
        EXPECT_LT(reconstruction_error(a, r), 1e-10);
        // Values must not increase along the list.
        for (std::size_t k = 1; k < n; ++k) EXPECT_GE(r.singular_values[k - 1], r.singular_values[k]);
        // Rows of v orthonormal.
        for (std::size_t p = 0; p < n; ++p) {
            for (std::size_t q = 0; q < n; ++q) {
                double s = 0;
                // Dot product of rows p and q of v. Together the loops check that v times v
                // transposed is the identity to 1e-12.
                for (std::size_t l = 0; l < n; ++l) s += r.v.at(p, l).to_double() * r.v.at(q, l).to_double();
                EXPECT_NEAR(s, p == q ? 1.0 : 0.0, 1e-12);
            }
        }
    }
}

}  // namespace
}  // namespace tovalix

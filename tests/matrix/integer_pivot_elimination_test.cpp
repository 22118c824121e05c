// Tests of the elimination by pivots +-1: the transform is unimodular, the
// rows it gives are what it says, and the presented group and left kernel
// are those of the whole matrix.
#include "matrix/integer_pivot_elimination.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/error.h"
#include "base/rational.h"
#include "matrix/determinant.h"
#include "matrix/integer_smith_form.h"
#include "matrix/rational_matrix.h"

namespace tovalix {
namespace {

using PivotRows = std::vector<std::vector<mpz_class>>;

std::vector<mpz_class> pivot_test_product(const std::vector<mpz_class>& c, const PivotRows& a, std::size_t k) {
    std::vector<mpz_class> row(k, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < k; ++j) row[j] += c[i] * a[i][j];
    }
    return row;
}

// The invariants of Z^k / (row lattice of a), by the Smith form of the transpose.
std::vector<mpz_class> pivot_test_group(const PivotRows& a, std::size_t k) {
    PivotRows t(k, std::vector<mpz_class>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < k; ++j) t[j][i] = a[i][j];
    }
    return smith_normal_form(t);
}

TEST(IntegerPivotElimination, KeepsTheGroupAndTheKernelOfSparseRelations) {
    std::mt19937 rng(20261215);
    for (const auto& [m, k] : {std::pair<std::size_t, std::size_t>{12, 8}, {30, 25}, {20, 20}, {9, 12}, {5, 0}}) {
        SCOPED_TRACE(std::to_string(m) + " x " + std::to_string(k));
        PivotRows a(m, std::vector<mpz_class>(k, 0));
        for (auto& row : a) {
            for (int t = 0; t < 3 && k > 0; ++t) row[rng() % k] = static_cast<long>(rng() % 5) - 2;
        }
        const UnitPivotElimination S = eliminate_unit_pivots(a, k);
        ASSERT_EQ(S.pivot_combinations.size() + S.remainder.size(), m);
        ASSERT_EQ(S.pivot_columns.size() + S.remaining_columns.size(), k);
        // the combinations of the input rows form a unimodular matrix
        RationalMatrix T(m, m);
        std::size_t i = 0;
        for (const auto* list : {&S.pivot_combinations, &S.remainder_combinations}) {
            for (const auto& c : *list) {
                for (std::size_t j = 0; j < m; ++j) T.at(i, j) = Rational(c[j]);
                ++i;
            }
        }
        EXPECT_EQ(determinant(T).abs(), Rational(1));
        for (std::size_t p = 0; p < S.pivot_columns.size(); ++p) {
            const auto row = pivot_test_product(S.pivot_combinations[p], a, k);
            EXPECT_EQ(abs(row[S.pivot_columns[p]]), 1);
            for (std::size_t q = 0; q < p; ++q) EXPECT_EQ(row[S.pivot_columns[q]], 0);
        }
        for (std::size_t r = 0; r < S.remainder.size(); ++r) {
            const auto row = pivot_test_product(S.remainder_combinations[r], a, k);
            for (const std::size_t c : S.pivot_columns) EXPECT_EQ(row[c], 0);
            for (std::size_t j = 0; j < S.remaining_columns.size(); ++j) {
                EXPECT_EQ(row[S.remaining_columns[j]], S.remainder[r][j]);
            }
        }
        EXPECT_EQ(pivot_test_group(a, k), pivot_test_group(S.remainder, S.remaining_columns.size()));
    }
}

TEST(IntegerPivotElimination, RefusesRaggedRows) {
    EXPECT_THROW(eliminate_unit_pivots({{1, 2}, {3}}, 2), Error);
}

}  // namespace
}  // namespace tovalix

// dx/dt = A*x: every answer put back into the system at random points with random constants,
// the constants counted against the size, and the refusals that name their reason.
#include <gtest/gtest.h>

#include <random>

#include "calculus/differentiate.h"
#include "matrix/inverse.h"
#include "matrix/matrix_multiply.h"
#include "ode/linear_systems.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

RationalMatrix matrix_of(const std::vector<std::vector<long>>& rows) {
    RationalMatrix A(rows.size(), rows.empty() ? 0 : rows[0].size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) A.at(i, j) = Rational(rows[i][j]);
    return A;
}

class LinearSystems : public test_support::ParseFixture {
protected:
    void expect_solves(const RationalMatrix& A, const ODESystemResult& r) {
        ASSERT_TRUE(r.solved) << r.method;
        ASSERT_EQ(r.components.size(), A.rows());
        std::set<std::string> constants;
        for (const Expr& x : r.components)
            for (const std::string& s : test_support::free_symbols(x))
                if (s != "t") constants.insert(s);
        EXPECT_EQ(constants.size(), A.rows());
        for (std::size_t i = 0; i < A.rows(); ++i) {
            std::vector<Expr> right{make_small_integer(ctx, 0)};
            for (std::size_t j = 0; j < A.cols(); ++j)
                right.push_back(make_mul(ctx, {make_number_node(ctx, A.at(i, j)), r.components[j]}));
            const test_support::Agreement a = test_support::compare_at_random_points(
                differentiate(ctx, r.components[i], "t"), make_add(ctx, std::move(right)), 6);
            EXPECT_GE(a.defined, 4) << S(r.components[i]) << a;
            EXPECT_EQ(a.agreed, a.defined) << S(r.components[i]) << a;
        }
    }
};

TEST_F(LinearSystems, GeneralSolutionsSolveTheSystem) {
    const std::vector<std::vector<std::vector<long>>> cases{
        {{0, 1}, {-1, 0}},  {{1, 1}, {0, 1}}, {{3, 0}, {1, 3}}, {{2, 0}, {0, 2}},
        {{0, 0}, {0, 0}},   {{1, 0}, {0, 2}}, {{1, 1}, {1, 0}}, {{1, 1}, {4, 1}},
        {{1, -5}, {1, -3}}, {{5}},
        {{2, 0, 0}, {0, 3, 4}, {0, 4, 9}},
        // A Jordan chain of length two.
        {{2, 1, 0}, {0, 2, 0}, {0, 0, 3}},
    };
    for (const auto& rows : cases) {
        const RationalMatrix A = matrix_of(rows);
        SCOPED_TRACE(matrix_to_string(A));
        expect_solves(A, solve_linear_ode_system(ctx, A, "t"));
    }
    // Six distinct eigenvalues, A = P D P^-1 with rational entries.
    const RationalMatrix Pm = matrix_of({{1, 2, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 1}, {1, 0, 1, 1, 0, 0},
                                         {0, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 1, 1}, {1, 0, 0, 0, 0, 1}});
    RationalMatrix D(6, 6);
    const long eigenvalues[] = {1, 2, 3, -1, -2, 4};
    for (std::size_t i = 0; i < 6; ++i) D.at(i, i) = Rational(eigenvalues[i]);
    const RationalMatrix A = matrix_multiply(matrix_multiply(Pm, D), inverse(Pm));
    const ODESystemResult r = solve_linear_ode_system(ctx, A, "t");
    EXPECT_EQ(r.method, "linear system dx/dt = A·x (n×n)");
    expect_solves(A, r);
}

TEST_F(LinearSystems, ShownForms) {
    const ODESystemResult r = solve_linear_ode_system(ctx, matrix_of({{1, 1}, {4, 1}}), "t");
    ASSERT_TRUE(r.solved);
    EXPECT_EQ(r.method, "linear system dx/dt = A·x (2×2)");
    const test_support::Agreement first = test_support::compare_at_random_points(
        r.components[0], P("c1*exp(3*t) + c2*exp(-t)"), 6);
    EXPECT_EQ(first.agreed, first.defined) << S(r.components[0]);
    const test_support::Agreement second = test_support::compare_at_random_points(
        r.components[1], P("2*c1*exp(3*t) - 2*c2*exp(-t)"), 6);
    EXPECT_EQ(second.agreed, second.defined) << S(r.components[1]);
}

TEST_F(LinearSystems, RandomSimilarDiagonalMatrices) {
    // A = P D P^-1 with P unimodular (a product of elementary operations), so
    // the eigenvectors are integer columns and the eigenvalues D's entries.
    const unsigned seed = 51;
    std::mt19937 gen(seed);
    for (int round = 0; round < 4; ++round) {
        const std::size_t n = 3 + round % 2;
        RationalMatrix Pm = identity_matrix(n);
        for (int step = 0; step < 8; ++step) {
            const std::size_t i = gen() % n, j = gen() % n;
            if (i == j) continue;
            const Rational k(static_cast<long>(gen() % 5) - 2);
            for (std::size_t c = 0; c < n; ++c) Pm.at(i, c) += k * Pm.at(j, c);
        }
        RationalMatrix D(n, n);
        for (std::size_t i = 0; i < n; ++i) D.at(i, i) = Rational(static_cast<long>(gen() % 7) - 3);
        const RationalMatrix A = matrix_multiply(matrix_multiply(Pm, D), inverse(Pm));
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + ": " + matrix_to_string(A));
        const ODESystemResult r = solve_linear_ode_system(ctx, A, "t");
        expect_solves(A, r);
    }
}

TEST_F(LinearSystems, RefusalsNameTheirReason) {
    const struct {
        RationalMatrix A;
        const char* method;
    } cases[] = {
        {matrix_of({{1, 2}}), "system solver requires a square matrix"},
        {RationalMatrix(), "system solver requires a square matrix"},
        // One eigenvector and one generalised vector for a triple eigenvalue:
        // the basis would be short.
        {matrix_of({{1, 1, 0}, {0, 1, 1}, {0, 0, 1}}), "linear system: incomplete eigenvector basis"},
        {matrix_of({{0, 1, 0}, {0, 0, 1}, {2, 0, 0}}), "linear system: non-rational eigenvalue in n×n case"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const ODESystemResult r = solve_linear_ode_system(ctx, c.A, "t");
        EXPECT_FALSE(r.solved);
        EXPECT_EQ(r.method, c.method);
    }
}

}  // namespace
}  // namespace tovalix

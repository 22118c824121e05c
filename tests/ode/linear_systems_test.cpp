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
        // Chains of length three and four, and a triple eigenvalue with chains of lengths two and one.
        {{1, 1, 0}, {0, 1, 1}, {0, 0, 1}},
        {{2, 1, 0, 0}, {0, 2, 1, 0}, {0, 0, 2, 1}, {0, 0, 0, 2}},
        {{2, 1, 0}, {0, 2, 0}, {0, 0, 2}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        // Quadratic irrational eigenvalues 1/2 +- sqrt(5)/2 beside a rational one.
        {{1, 1, 0}, {1, 0, 0}, {3, -1, 2}},
        // r^3 - 1: the pair -1/2 +- i sqrt(3)/2; r^3 - 2: a real cube root and a pair.
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 1, 0}, {0, 0, 1}, {2, 0, 0}},
        // (r^2 + 1)^2: a repeated complex pair; r^4 + 1: two pairs with irrational parts.
        {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {-1, 0, -2, 0}},
        {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {-1, 0, 0, 0}},
        // (r^2 - 2)^2 with a single chain for each root.
        {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {-4, 0, 4, 0}},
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

TEST_F(LinearSystems, RandomSimilarBlockMatrices) {
    // A = P B P^-1 with P unimodular and B block diagonal from a rational
    // eigenvalue, a Jordan block of length three, a rotation block (complex
    // pair a +- i sqrt(k)) and a block with eigenvalues a +- sqrt(k).
    const unsigned seed = 5151;
    std::mt19937 gen(seed);
    for (int round = 0; round < 3; ++round) {
        const std::size_t n = 8;
        RationalMatrix B(n, n);
        auto small = [&](int spread) { return Rational(static_cast<long>(gen() % (2 * spread + 1)) - spread); };
        B.at(0, 0) = small(3);
        const Rational j = small(2);
        for (std::size_t i = 1; i <= 3; ++i) B.at(i, i) = j;
        B.at(1, 2) = B.at(2, 3) = Rational(1);
        const Rational a = small(2), k(static_cast<long>(gen() % 5) + 2);
        B.at(4, 4) = B.at(5, 5) = a;
        B.at(4, 5) = Rational(1);
        B.at(5, 4) = -k;
        const Rational c = small(2), s(static_cast<long>(gen() % 2) ? 2 : 3);
        B.at(6, 6) = B.at(7, 7) = c;
        B.at(6, 7) = Rational(1);
        B.at(7, 6) = s;
        RationalMatrix Pm = identity_matrix(n);
        for (int step = 0; step < 12; ++step) {
            const std::size_t i = gen() % n, l = gen() % n;
            if (i == l) continue;
            const Rational f(static_cast<long>(gen() % 3) - 1);
            for (std::size_t col = 0; col < n; ++col) Pm.at(i, col) += f * Pm.at(l, col);
        }
        const RationalMatrix A = matrix_multiply(matrix_multiply(Pm, B), inverse(Pm));
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + ": " + matrix_to_string(A));
        expect_solves(A, solve_linear_ode_system(ctx, A, "t"));
    }
}

TEST_F(LinearSystems, RefusalsNameTheirReason) {
    const struct {
        RationalMatrix A;
        const char* method;
    } cases[] = {
        {matrix_of({{1, 2}}), "system solver requires a square matrix"},
        {RationalMatrix(), "system solver requires a square matrix"},
        // r^5 - r - 1 is irreducible and has no roots in radicals.
        {matrix_of({{0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}, {1, 1, 0, 0, 0}}),
         "linear system: eigenvalues not all exact (the characteristic polynomial has an irreducible factor of "
         "degree 5, whose roots have no closed form here)"},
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

// Linear difference equations: every solution satisfies its recurrence with
// random constants and has one constant per degree of the characteristic
// polynomial; the refusals; the periodic form.
#include <gtest/gtest.h>

#include <set>

#include "expr/builders.h"
#include "simplify/substitute.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"
#include "tests/transforms/transform_test_support.h"
#include "transforms/difference_equation.h"
#include "transforms/transform_support.h"

namespace tovalix {
namespace {

class DifferenceEquationTest : public test_support::ParseFixture {
protected:
    DifferenceEquationResult solve(const std::vector<std::string>& c, const std::string& rhs) {
        std::vector<Expr> coefficients;
        for (const std::string& text : c) coefficients.push_back(P(text));
        return solve_linear_difference_equation(ctx, coefficients, rhs.empty() ? Expr() : P(rhs), "n");
    }

    std::set<std::string> constants(const Expr& e) {
        std::set<std::string> out;
        for (const std::string& name : test_support::free_symbols(e))
            if (name != "n") out.insert(name);
        return out;
    }

    // y[n] at an integer n with the constants bound.
    std::optional<BigFloat> at(const Expr& y, long n, test_support::RationalPoint point) {
        const Expr value = fold_unit_impulses(ctx, substitute_variable(ctx, y, "n", make_small_integer(ctx, n)));
        return test_support::evaluate(value, point);
    }

    // Σ c_i·y[n+i] = rhs for n = 0 … 9, the constants random.
    void expect_recurrence(const std::vector<std::string>& c, const std::string& rhs, const Expr& y) {
        test_support::RandomPoints points(11);
        const test_support::RationalPoint point = points.next(constants(y));
        for (long n = 0; n < 10; ++n) {
            BigFloat sum(200);
            for (std::size_t i = 0; i < c.size(); ++i) {
                const auto v = at(y, n + static_cast<long>(i), point);
                ASSERT_TRUE(v.has_value()) << S(y);
                sum = sum + BigFloat(expr_numeric_value(P(c[i])), 200) * *v;
            }
            const auto f = at(P(rhs.empty() ? "0" : rhs), n, point);
            ASSERT_TRUE(f.has_value());
            EXPECT_TRUE(test_support::agree_closely(sum, *f)) << "n = " << n << ": " << S(y);
        }
    }
};

// The homogeneous solution of a list of roots with multiplicities solves the
// recurrence whose characteristic polynomial is prod (r - root)^m, with one
// constant per degree; a root 0 gives impulses, a root 1 a polynomial in n.
TEST_F(DifferenceEquationTest, HomogeneousSolutionOfRootsSolvesItsRecurrence) {
    const std::vector<std::pair<Rational, int>> roots{
        {Rational(2), 1}, {Rational(-1, 2), 2}, {Rational(0), 2}, {Rational(1), 3}, {Rational(3, 5), 1}};
    std::vector<CharacteristicRoot> list;
    std::vector<Rational> poly{Rational(1)};  // coefficients of r^0, r^1, ...
    for (const auto& [root, m] : roots) {
        list.push_back({make_number_node(ctx, root), m});
        for (int k = 0; k < m; ++k) {
            std::vector<Rational> next(poly.size() + 1, Rational(0));
            for (std::size_t i = 0; i < poly.size(); ++i) {
                next[i + 1] = next[i + 1] + poly[i];
                next[i] = next[i] - root * poly[i];
            }
            poly = std::move(next);
        }
    }
    std::vector<std::string> c;
    for (const Rational& q : poly) c.push_back(q.to_string());
    const Expr y = build_homogeneous_solution(ctx, list, "n");
    SCOPED_TRACE(S(y));
    EXPECT_EQ(constants(y).size(), poly.size() - 1);
    expect_recurrence(c, "", y);
}

TEST_F(DifferenceEquationTest, SolutionsSatisfyTheRecurrence) {
    const struct {
        std::vector<std::string> c;
        const char* rhs;
        std::size_t constants;
        const char* ending;
    } cases[] = {
        {{"-2", "1"}, "0", 1, "; homogeneous solution found with 1 root(s)"},
        {{"-1", "1"}, "3", 1, "; resonant particular solution (n·A)"},
        {{"1", "-2", "1"}, "4", 2, "; resonant particular solution (A·n^2)"},  // was "could not find"
        {{"-6", "1", "1"}, "4", 2, "; particular solution found"},
        {{"1", "0", "1"}, "", 2, "; homogeneous solution found with 2 root(s)"},  // complex roots, once unsolved
        {{"1", "1", "1"}, "2", 2, "; particular solution found"},
        {{"1", "0", "1", "0"}, "", 2, "; homogeneous solution found with 2 root(s)"},
        {{"-2", "0", "1"}, "1", 2, "; particular solution found"},
        {{"-1", "3", "-3", "1"}, "", 3, "; homogeneous solution found with 1 root(s)"},
        {{"64", "-192", "240", "-160", "60", "-12", "1"}, "", 6, "; homogeneous solution found with 1 root(s)"},
        {{"0", "0", "1"}, "3", 2, "; particular solution found"},  // the root 0 leaves y[0], y[1] free
        {{"1", "-1", "1", "-1"}, "", 3, "; homogeneous solution found with 3 root(s)"},
        {{"1/2", "-3/2", "1"}, "", 2, "; homogeneous solution found with 2 root(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        const DifferenceEquationResult r = solve(c.c, c.rhs);
        ASSERT_TRUE(r.solution) << r.description;
        SCOPED_TRACE(S(r.solution));
        EXPECT_EQ(r.description.rfind("Linear difference equation of order " + std::to_string(c.c.size() - 1), 0), 0u);
        EXPECT_NE(r.description.find(c.ending), std::string::npos) << r.description;
        EXPECT_EQ(constants(r.solution).size(), c.constants);
        expect_recurrence(c.c, c.rhs, r.solution);
    }
}

TEST_F(DifferenceEquationTest, WhatIsNotSolvedSaysSo) {
    EXPECT_EQ(solve({}, "").description, "No coefficients provided");
    EXPECT_EQ(solve({"0", "0"}, "").description, "Linear difference equation of order 1; the coefficients are all zero");
    // Order 0 is solved for y[n], whatever the right side (it was answered 0).
    const DifferenceEquationResult order0 = solve({"5"}, "n + 10");
    ASSERT_TRUE(order0.solution);
    EXPECT_EQ(S(order0.solution), S(P("(n + 10)/5")));
    // The characteristic polynomial is Σ c_i·z^i (it was written reversed).
    const DifferenceEquationResult symbolic = solve({"1", "a", "2"}, "");
    EXPECT_FALSE(symbolic.solution);
    EXPECT_EQ(S(symbolic.characteristic_polynomial), S(P("1 + a*z + 2*z^2")));
    EXPECT_NE(symbolic.description.find("could not be solved in closed form"), std::string::npos);
    const DifferenceEquationResult cubic = solve({"-2", "0", "0", "1"}, "");  // r^3 - 2, irreducible
    EXPECT_FALSE(cubic.solution);
    EXPECT_EQ(S(cubic.characteristic_polynomial), S(P("-2 + z^3")));
    // A right side that is not constant is not answered with the homogeneous solution alone.
    const DifferenceEquationResult varying = solve({"-2", "1"}, "n");
    EXPECT_FALSE(varying.solution);
    EXPECT_NE(varying.description.find("non-constant rhs requires undetermined coefficients"), std::string::npos);
}

TEST_F(DifferenceEquationTest, PeriodicForm) {
    EXPECT_EQ(solve_periodic_dfs(ctx, 0, "n").description, "DFS period must be positive");
    EXPECT_EQ(S(solve_periodic_dfs(ctx, 1, "n").solution), "A_0");
    for (std::uint32_t N : {2u, 4u, 5u, 9u}) {
        SCOPED_TRACE(N);
        const DifferenceEquationResult r = solve_periodic_dfs(ctx, N, "n");
        ASSERT_TRUE(r.solution) << r.description;
        EXPECT_EQ(constants(r.solution).size(), N);  // one per degree of freedom of an N-periodic sequence
        EXPECT_EQ(r.description, "DFS solver with period " + std::to_string(N) + "; DFS particular solution with " +
                                     std::to_string(N) + " Fourier coefficients");
        test_support::RandomPoints points(3);
        const auto point = points.next(constants(r.solution));
        for (long n = 0; n < 6; ++n) {
            const auto a = at(r.solution, n, point);
            const auto b = at(r.solution, n + N, point);
            ASSERT_TRUE(a && b);
            EXPECT_TRUE(test_support::agree_closely(*a, *b)) << S(r.solution);
        }
    }
    EXPECT_FALSE(solve_periodic_dfs(ctx, 1000, "n").solution);
}

}  // namespace
}  // namespace tovalix

// Jacobian, gradient and Hessian: shapes, entries against finite differences, failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "calculus/derivative_matrices.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "tests/calculus/mpfr_eval.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using testing::close_enough;
using testing::evaluate;
using testing::finite_difference;
using testing::Mp;
using testing::Point;

// Fixture whose helpers build integers, integer powers and one-operand calls in the fixture's
// context; ctx, x, y, z and mul come from the SymbolFixture base.
class DerivativeMatrices : public test_support::SymbolFixture {
protected:
    Expr num(long n) { return make_small_integer(ctx, n); }
    Expr pow(Expr b, long e) { return make_pow(ctx, std::move(b), num(e)); }
    Expr call(const char* n, Expr a) { return make_function_call(ctx, n, {std::move(a)}); }

    // Fixed evaluation point for the numeric checks; y stays positive, so the factor y^z used
    // below has a real value.
    Point point() {
        Point p;
        p["x"] = Mp(0.6);
        p["y"] = Mp(1.1);
        p["z"] = Mp(0.35);
        return p;
    }
};

// For f = x^2*y the gradient is (2*x*y, x^2) and the Hessian is [[2*y, 2*x], [2*x, 0]]; the
// entries are compared as exact expressions, so they must come out in canonical form.
TEST_F(DerivativeMatrices, GradientAndHessianOfXSquaredY) {
    const Expr f = mul({pow(x, 2), y});
    const std::vector<Expr> g = gradient_vector(ctx, f, {"x", "y"});
    ASSERT_EQ(g.size(), 2u);
    EXPECT_TRUE(g[0] == mul({num(2), x, y}));
    EXPECT_TRUE(g[1] == pow(x, 2));
    const DerivativeMatrix h = hessian_matrix(ctx, f, {"x", "y"});
    ASSERT_EQ(h.size(), 2u);
    ASSERT_EQ(h[0].size(), 2u);
    EXPECT_TRUE(h[0][0] == mul({num(2), y}));
    EXPECT_TRUE(h[0][1] == mul({num(2), x}));
    EXPECT_TRUE(h[1][0] == mul({num(2), x}));
    EXPECT_TRUE(h[1][1] == num(0));
}

// Each Hessian entry is the derivative in vars[j] of the gradient entry i,
// checked numerically; the two triangles agree in value.
TEST_F(DerivativeMatrices, HessianEntriesAgreeWithFiniteDifferences) {
    // Each of x, y and z sits in more than one factor, so every gradient entry and Hessian entry
    // depends on the product, chain and power rules at once.
    const Expr f = mul({call("sin", mul({x, y})), call("exp", mul({z, pow(x, 2)})), make_pow(ctx, y, z)});
    const std::vector<std::string> vars = {"x", "y", "z"};
    const std::vector<Expr> g = gradient_vector(ctx, f, vars);
    const DerivativeMatrix h = hessian_matrix(ctx, f, vars);
    const Point p = point();
    ASSERT_EQ(h.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The gradient is checked first, so the Hessian check against differences of g[i] rests on
        // a gradient already shown to be right.
        EXPECT_TRUE(close_enough(evaluate(g[i], p), finite_difference(f, vars[i], p)));
        ASSERT_EQ(h[i].size(), 3u);
        for (std::size_t j = 0; j < 3; ++j) {
            SCOPED_TRACE("H[" + std::to_string(i) + "][" + std::to_string(j) + "]");
            EXPECT_TRUE(close_enough(evaluate(h[i][j], p), finite_difference(g[i], vars[j], p)));
            // Symmetry is checked by value only: H[i][j] and H[j][i] come from differentiating in
            // different orders and may differ in form.
            EXPECT_TRUE(close_enough(evaluate(h[i][j], p), evaluate(h[j][i], p)));
        }
    }
}

TEST_F(DerivativeMatrices, JacobianRowsAndColumns) {
    const std::vector<Expr> functions = {mul({x, y}), call("cos", z), pow(x, 3)};
    // Rows follow the functions and columns the variables, so three functions in four variables
    // give a 3 by 4 matrix.
    const DerivativeMatrix j = jacobian_matrix(ctx, functions, {"x", "y", "z", "w"});
    ASSERT_EQ(j.size(), 3u);
    const Point p = point();
    for (std::size_t r = 0; r < 3; ++r) {
        ASSERT_EQ(j[r].size(), 4u);
        for (std::size_t c = 0; c < 3; ++c) {
            // "xyz"[c] picks the one-letter name of column c's variable.
            const std::string var(1, "xyz"[c]);
            EXPECT_TRUE(close_enough(evaluate(j[r][c], p), finite_difference(functions[r], var, p)));
        }
        EXPECT_TRUE(j[r][3] == num(0));  // w occurs nowhere
    }
}

TEST_F(DerivativeMatrices, EmptyListsGiveEmptyShapes) {
    const Expr f = mul({x, y});
    EXPECT_TRUE(gradient_vector(ctx, f, {}).empty());
    EXPECT_TRUE(hessian_matrix(ctx, f, {}).empty());
    // With no variables each function still gets its row, and the row is empty.
    const DerivativeMatrix j = jacobian_matrix(ctx, {f, x}, {});
    ASSERT_EQ(j.size(), 2u);
    EXPECT_TRUE(j[0].empty() && j[1].empty());
    // With no functions there are no rows at all.
    EXPECT_TRUE(jacobian_matrix(ctx, {}, {"x"}).empty());
}

TEST_F(DerivativeMatrices, ErrorsOfDifferentiationPropagate) {
    // floor has no derivative rule, so any matrix that needs its derivative must fail.
    const Expr bad = call("floor", x);
    for (int which = 0; which < 3; ++which) {
        try {
            if (which == 0) jacobian_matrix(ctx, {y, bad}, {"y", "x"});
            if (which == 1) gradient_vector(ctx, bad, {"y", "x"});
            // The first derivative holds Polygamma, which has no rule.
            if (which == 2) hessian_matrix(ctx, mul({x, call("Gamma", x)}), {"x"});
            // Reached only when the call chosen by which returned instead of throwing.
            ADD_FAILURE() << "no error for case " << which;
        } catch (const Error& e) {
            // Code 400 marks a missing derivative rule, whichever matrix function hit it.
            EXPECT_EQ(e.code(), 400);
        }
    }
}

}  // namespace
}  // namespace tovalix

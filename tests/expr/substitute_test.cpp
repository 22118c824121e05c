// Tests of substitution and of cancelling a common factor through the registered polynomial service.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/cancel.h"
#include "expr/context.h"
#include "expr/services.h"
#include "expr/substitute.h"
#include "tests/expr/expr_eval.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using testing_support::close;
using testing_support::eval;

class SubstituteTest : public test_support::SymbolFixture {
protected:
    // sub replaces every occurrence of the target t in e by v, within the fixture's ctx.
    Expr sub(const Expr& e, const Expr& t, const Expr& v) { return substitute_occurrences(ctx, e, t, v); }
};

TEST_F(SubstituteTest, EdgeCases) {
    struct Case {
        const char* what;
        Expr got;
        Expr want;
    };
    const Case cases[] = {
        {"x+y, x->2", sub(add({x, y}), x, n(2)), add({n(2), y})},
        {"x*y, x->0", sub(mul({x, y}), x, n(0)), n(0)},
        {"x^2, x->3", sub(pow(x, n(2)), x, n(3)), n(9)},
        {"sin(x), x->y", sub(make_function_call(ctx, "sin", {x}), x, y), make_function_call(ctx, "sin", {y})},
        {"x+y -> z", sub(add({x, y}), add({x, y}), z), z},
        {"x-x after x->y", sub(add({x, mul({n(-1), y})}), y, x), n(0)},
    };
    // Node pointers are compared, so each result must be the very node the builders give.
    // Substitution rebuilds through them, which folds x*y at 0 to 0, x^2 at 3 to 9 and x - x to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.get(), c.want.get());
    }
    Expr xyz = add({x, y, z});
    // The target x+y is matched only as a whole node, not as part of x+y+z. The unchanged input
    // node is returned itself.
    EXPECT_EQ(sub(xyz, add({x, y}), z).get(), xyz.get());
    Expr no = make_function_call(ctx, "cos", {pow(y, n(3))});
    EXPECT_EQ(sub(no, x, n(5)).get(), no.get());
}

TEST_F(SubstituteTest, SymbolsMatchByNameAcrossContexts) {
    Context other;
    Expr foreign_x = make_symbol(other, "x");
    // A target made in another context still matches, because symbols are compared by name.
    EXPECT_EQ(sub(add({x, y}), foreign_x, n(1)), add({n(1), y}));
}

TEST_F(SubstituteTest, ErrorsPassThrough) {
    std::string msg;
    Expr e = mul({y, pow(x, n(-1))});
    try {
        // Rebuilding y*x^-1 at x = 0 throws the builders' division-by-zero error, code 201,
        // unchanged.
        sub(e, x, n(0));
        FAIL();
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), 201);
        EXPECT_STREQ(err.what(), "division by zero");
    }
    EXPECT_THROW(sub(Expr(), x, y), Error);
    EXPECT_THROW(sub(x, Expr(), y), Error);
    // An empty expression or target alone throws. An empty target matching an empty expression
    // yields the value y.
    EXPECT_EQ(sub(Expr(), Expr(), y).get(), y.get());
}

TEST_F(SubstituteTest, SubstitutionThenRebuildingGivesTheSameNode) {
    // Substituting a symbol by another and back restores the identical node,
    // and the value agrees with evaluating at the substituted point.
    Expr e = add({mul({n(3), pow(x, n(2)), y}), make_function_call(ctx, "exp", {mul({x, z})}), pow(add({x, n(1)}), make_number_node(ctx, Rational(1, 2)))});
    Expr w = make_symbol(ctx, "w");
    Expr there = sub(e, x, w);
    EXPECT_EQ(sub(there, w, x).get(), e.get());
    // x = 3/2 agrees with the environment's x = 1.5, so both evaluations must give close results.
    Expr at = sub(e, x, make_number_node(ctx, Rational(3, 2)));
    std::map<std::string, double> env{{"x", 1.5}, {"y", 0.25}, {"z", -0.75}};
    EXPECT_TRUE(close(eval(at, env), eval(e, env)));
    // Substituting x by x + 1 equals evaluating at x + 1.
    Expr shifted = sub(e, x, add({x, n(1)}));
    std::map<std::string, double> env2{{"x", 0.5}, {"y", 0.25}, {"z", -0.75}};
    // The shifted expression at x = 0.5 must equal e at x = 1.5.
    EXPECT_TRUE(close(eval(shifted, env2), eval(e, env)));
}

TEST_F(SubstituteTest, DeepExpressionsAreRefusedNotOverflowed) {
    ResourceLimits limits;
    limits.max_depth = 200;
    Context small(limits, 1);
    Expr e = make_symbol(small, "x");
    // x inside 199 nested sin calls reaches depth 200, the limit. Putting sin(x) in place of x
    // would make 201, so an error in the 300s must come instead of deep recursion.
    for (int i = 1; i < 200; ++i) e = make_function_call(small, "sin", {e});
    // x -> sin(x) would make the tree deeper than the limit.
    try {
        substitute_occurrences(small, e, make_symbol(small, "x"), make_function_call(small, "sin", {make_symbol(small, "x")}));
        FAIL();
    } catch (const Error& err) {
        EXPECT_EQ(err.code() / 100, 3);
    }
}

// A stand-in for the polynomial layer: cancels only the one factor it knows.
std::optional<std::pair<Expr, Expr>> test_cancel(Context& ctx, const Expr& num, const Expr& den, const std::string& var) {
    // test_cancel answers only for the variable "x" and for integer or sum numerators. A symbol
    // denominator is returned as 1.
    if (var != "x") return std::nullopt;
    if (!num.is_integer() && !num.is_add()) return std::nullopt;
    return std::make_pair(num, den.is_symbol() ? make_small_integer(ctx, 1) : den);
}

TEST_F(SubstituteTest, CancelNeedsThePolynomialService) {
    try {
        // With no service registered, cancelling throws code 400.
        cancel_fraction_in_x(ctx, x, y);
        FAIL();
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), 400);
    }
    register_fraction_cancel_service(&test_cancel);
    // sin(x) is neither an integer nor a sum, so the service returns nullopt and the pair comes
    // back unchanged.
    auto [a, b] = cancel_fraction_in_x(ctx, make_function_call(ctx, "sin", {x}), x);
    EXPECT_EQ(a, make_function_call(ctx, "sin", {x}));
    EXPECT_EQ(b, x);
    // For 3/x, the numerator is an integer and x is a symbol, so the denominator becomes 1.
    auto [c, d] = cancel_fraction_in_x(ctx, n(3), x);
    EXPECT_EQ(c, n(3));
    EXPECT_EQ(d, n(1));
    // Unregistering here keeps later tests free of this service.
    register_fraction_cancel_service(nullptr);
}

}  // namespace
}  // namespace tovalix

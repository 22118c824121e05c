// Tests of is_free_of_variable on expressions.
#include <gtest/gtest.h>

#include "expr/builders.h"
#include "expr/context.h"
#include "poly/expr_predicates.h"

namespace tovalix {
namespace {

TEST(ExprPredicates, IsFreeOfVariable) {
    Context ctx;
    Expr x = make_symbol(ctx, "x"), y = make_symbol(ctx, "y");
    EXPECT_FALSE(is_free_of_variable(x, "x"));
    EXPECT_TRUE(is_free_of_variable(y, "x"));
    EXPECT_TRUE(is_free_of_variable(make_small_integer(ctx, 5), "x"));
    Expr s = make_add(ctx, {make_function_call(ctx, "sin", {x}), make_small_integer(ctx, 1)});
    EXPECT_FALSE(is_free_of_variable(s, "x"));
    // The name tested here is the function name sin, and its only argument is y, so the function's
    // own name does not count as an occurrence.
    EXPECT_TRUE(is_free_of_variable(make_function_call(ctx, "sin", {y}), "sin"));
    Expr deep = x;
    // Ten alternating steps wrap x in sums with y and products with even integers 2 to 10; x must
    // still be found at depth, and z found absent.
    for (int i = 0; i < 10; ++i) {
        deep = (i % 2) ? make_add(ctx, {deep, y}) : make_mul(ctx, {deep, make_small_integer(ctx, i + 2)});
    }
    EXPECT_FALSE(is_free_of_variable(deep, "x"));
    EXPECT_TRUE(is_free_of_variable(deep, "z"));
}

}  // namespace
}  // namespace tovalix

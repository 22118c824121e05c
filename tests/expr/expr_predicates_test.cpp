// Tests of is_free_of_variable and free_symbol_names on expressions.
#include <gtest/gtest.h>

#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr_predicates.h"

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
    EXPECT_TRUE(is_free_of_variable(make_function_call(ctx, "sin", {y}), "sin"));
    Expr deep = x;
    for (int i = 0; i < 10; ++i) {
        deep = (i % 2) ? make_add(ctx, {deep, y}) : make_mul(ctx, {deep, make_small_integer(ctx, i + 2)});
    }
    EXPECT_FALSE(is_free_of_variable(deep, "x"));
    EXPECT_TRUE(is_free_of_variable(deep, "z"));
}

TEST(ExprPredicates, FreeSymbolNames) {
    Context ctx;
    Expr x = make_symbol(ctx, "x"), y = make_symbol(ctx, "y");
    EXPECT_TRUE(free_symbol_names(make_small_integer(ctx, 5)).empty());
    EXPECT_TRUE(free_symbol_names(make_function_call(ctx, "Pi", {})).empty());
    const std::set<std::string> xy{"x", "y"};
    EXPECT_EQ(free_symbol_names(make_add(ctx, {make_function_call(ctx, "sin", {y}), x})), xy);
    // 2^60 paths through 61 distinct nodes: each node is visited once.
    Expr shared = make_add(ctx, {x, y});
    for (int i = 0; i < 60; ++i) shared = make_function_call(ctx, "atan2", {shared, shared});
    EXPECT_EQ(free_symbol_names(shared), xy);
}

}  // namespace
}  // namespace tovalix

// Tests of is_the_variable, is_named_function_of_var, is_free_of_variable and
// free_symbol_names on expressions, and of the sum or product of a list of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr_predicates.h"
#include "expr/terms_factors.h"

namespace tovalix {
namespace {

// A function's name is no symbol: sin(y) counts as free of "sin". deep wraps x in ten alternating
// products and sums, so x is found only at the bottom of the tree.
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

// The result holds symbol names only. Numbers and calls without operands, such as Pi(), add
// nothing, and function names are left out.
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
    // The 60 levels of shared nodes still give just x and y.
    EXPECT_EQ(free_symbol_names(shared), xy);
}

// is_the_variable holds only for a symbol spelled exactly like the name. A call Pi() or an empty
// handle gives false.
TEST(ExprPredicates, TheVariableAndNamedFunctionsOfIt) {
    Context ctx;
    const Expr x = make_symbol(ctx, "x"), y = make_symbol(ctx, "y");
    EXPECT_TRUE(is_the_variable(x, "x"));
    EXPECT_FALSE(is_the_variable(y, "x"));
    EXPECT_FALSE(is_the_variable(make_symbol(ctx, "xx"), "x"));
    EXPECT_FALSE(is_the_variable(make_function_call(ctx, "Pi", {}), "Pi"));
    EXPECT_FALSE(is_the_variable(Expr(), "x"));
    // is_named_function_of_var needs the given name and exactly one operand that is the variable
    // itself. So atan2(x, x) and sin(2*x) fail.
    EXPECT_TRUE(is_named_function_of_var(make_function_call(ctx, "sin", {x}), "sin", "x"));
    EXPECT_FALSE(is_named_function_of_var(make_function_call(ctx, "sin", {y}), "sin", "x"));
    EXPECT_FALSE(is_named_function_of_var(make_function_call(ctx, "cos", {x}), "sin", "x"));
    EXPECT_FALSE(is_named_function_of_var(make_function_call(ctx, "atan2", {x, x}), "atan2", "x"));
    EXPECT_FALSE(is_named_function_of_var(
        make_function_call(ctx, "sin", {make_mul(ctx, {make_small_integer(ctx, 2), x})}), "sin", "x"));
}

// Reading a sum or product as a list and building it back gives the same node.
TEST(ExprPredicates, SumAndProductOfAList) {
    Context ctx;
    const Expr x = make_symbol(ctx, "x"), y = make_symbol(ctx, "y");
    const Expr sin_x = make_function_call(ctx, "sin", {x});
    const std::vector<Expr> cases{make_add(ctx, {x, y, sin_x}), make_mul(ctx, {x, y, sin_x}), sin_x};
    // Every case must survive both round trips, whether it is a sum, a product or a single call.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Expr& e = cases[i];
        EXPECT_EQ(sum_of_terms(ctx, terms_of(e)), e);
        EXPECT_EQ(product_of_factors(ctx, factors_of(e)), e);
    }
    // An empty list gives the number 0 as a sum and 1 as a product.
    EXPECT_TRUE(is_zero_number(sum_of_terms(ctx, {})));
    EXPECT_TRUE(is_number_equal(product_of_factors(ctx, {}), 1));
    EXPECT_FALSE(is_zero_number(product_of_factors(ctx, {})));
    EXPECT_FALSE(is_zero_number(x));
    // is_zero_number answers false for a symbol or an empty handle rather than throwing.
    EXPECT_FALSE(is_zero_number(Expr()));
}

}  // namespace
}  // namespace tovalix

// Differentiation under small resource limits taken from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/resource_limits.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/context.h"

namespace tovalix {
namespace {

// Set before main, so before the process-wide limits are first read.
const bool kEnvironmentSet = [] {
    setenv("TOVALIX_MAX_NODES", "3000", 1);
    setenv("TOVALIX_MAX_DEPTH", "200", 1);
    return true;
}();

TEST(DerivativeLimits, OrderIsBoundedByTheDepthLimit) {
    ASSERT_TRUE(kEnvironmentSet);
    ASSERT_EQ(ResourceLimits::global().max_depth, 200u);
    EXPECT_EQ(max_derivative_order(), 200);
    Context ctx;
    const Expr x = make_symbol(ctx, "x");
    EXPECT_TRUE(differentiate_n(ctx, make_function_call(ctx, "exp", {x}), "x", 200) ==
                make_function_call(ctx, "exp", {x}));
    try {
        differentiate_n(ctx, x, "x", 201);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        EXPECT_STREQ(e.what(), "derivative order 201 exceeds the limit of 200");
    }
}

TEST(DerivativeLimits, GrowingDerivativesStopAtTheNodeLimit) {
    Context ctx;
    const Expr x = make_symbol(ctx, "x");
    // The derivatives of x^x grow with every order.
    try {
        differentiate_n(ctx, make_pow(ctx, x, x), "x", 200);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        EXPECT_STREQ(e.what(), "expression too large to differentiate (more than 3000 nodes)");
    }
    // One wide expression beyond the limit fails the same way.
    std::vector<Expr> terms;
    for (long k = 1; k <= 2000; ++k) {
        terms.push_back(make_function_call(ctx, "sin", {make_mul(ctx, {make_small_integer(ctx, k), x})}));
    }
    const Expr wide = make_add(ctx, terms);
    bool failed = false;
    try {
        differentiate(ctx, wide, "x");
    } catch (const Error& e) {
        failed = e.code() == 300;
    }
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace tovalix

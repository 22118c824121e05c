// The parser's nesting limit under TOVALIX_MAX_DEPTH (set before the limits are first read).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "base/error.h"
#include "base/resource_limits.h"
#include "expr/text/parser.h"

namespace tovalix {
namespace {

// Set before main, so before the process-wide limits are first read.
const bool kDepthFromEnvironment = (::setenv("TOVALIX_MAX_DEPTH", "100", 1), true);

std::string nested(std::size_t pairs) { return std::string(pairs, '(') + "x" + std::string(pairs, ')'); }

TEST(DepthLimit, FollowsTheEnvironment) {
    const char* env = std::getenv("TOVALIX_MAX_DEPTH");
    ASSERT_NE(env, nullptr);
    ASSERT_STREQ(env, "100");
    Context ctx;
    EXPECT_NO_THROW(parse_expression(ctx, nested(49)));
    try {
        parse_expression(ctx, nested(50));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        EXPECT_EQ(std::string(e.what()),
                  "expression nesting depth exceeds maximum (100) \xE2\x80\x94 possible stack overflow");
    }
}

}  // namespace
}  // namespace tovalix

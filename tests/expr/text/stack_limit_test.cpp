// A TOVALIX_MAX_DEPTH far beyond what a stack holds must not let any text overflow the stack.
#include <pthread.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "base/error.h"
#include "base/resource_limits.h"
#include "expr/text/parser.h"

namespace tovalix {
namespace {

// Set before main, so before the process-wide limits are first read.
const bool kDepthFromEnvironment = (::setenv("TOVALIX_MAX_DEPTH", "1000000000", 1), true);

std::string deep_text(std::size_t pairs) { return std::string(pairs, '(') + "x" + std::string(pairs, ')'); }

// Parses a very deep text and reports whether it ended in the nesting error.
void* parse_deep(void* arg) {
    auto* ok = static_cast<bool*>(arg);
    Context ctx;
    for (const std::string& text : {deep_text(300000), std::string(300000, '!') + "x", [] {
                                        std::string s;
                                        for (int i = 0; i < 200000; ++i) s += "sin(";
                                        return s;
                                    }()}) {
        try {
            parse_expression(ctx, text);
            *ok = false;
        } catch (const Error& e) {
            *ok = *ok && e.code() == 300 &&
                  std::string(e.what()).find("expression nesting depth exceeds maximum (") == 0;
        }
    }
    return nullptr;
}

TEST(StackLimit, HugeConfiguredDepthIsBoundedByTheStack) {
    EXPECT_GE(ResourceLimits::global().max_depth, 100000000u);
    bool ok = true;
    parse_deep(&ok);
    EXPECT_TRUE(ok);
}

TEST(StackLimit, SmallThreadStacksAreRespected) {
    for (std::size_t stack : {std::size_t(256) * 1024, std::size_t(2) * 1024 * 1024}) {
        SCOPED_TRACE(stack);
        pthread_attr_t attr;
        ASSERT_EQ(pthread_attr_init(&attr), 0);
        ASSERT_EQ(pthread_attr_setstacksize(&attr, stack), 0);
        bool ok = true;
        pthread_t th;
        ASSERT_EQ(pthread_create(&th, &attr, &parse_deep, &ok), 0);
        pthread_join(th, nullptr);
        pthread_attr_destroy(&attr);
        EXPECT_TRUE(ok);
    }
}

}  // namespace
}  // namespace tovalix

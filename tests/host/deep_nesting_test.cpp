// Deeply nested expressions through the host entry points on threads with small
// stacks: each command answers or refuses with the nesting error, never overflows.
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/entry_points.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

// Runs body on a thread of its own with a stack of the given size, as a host
// that calls the plug-in from its worker threads would.
void on_stack_of(std::size_t bytes, const std::function<void()>& body) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

std::string nested(const std::string& head, const std::string& tail, int depth, const std::string& inner) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += head;
    s += inner;
    for (int i = 0; i < depth; ++i) s += tail;
    return s;
}

bool is_nesting_refusal(const std::string& message) {
    return message.find("nesting") != std::string::npos || message.find("maximum tree depth") != std::string::npos;
}

class DeepNesting : public ::testing::Test {
protected:
    void SetUp() override { test::init_plugin(); }
};

// The parser admits 2047 nested calls (two levels each, under the default
// max_depth of 4096); the walks behind the commands then meet a stack of 1 MB.
// Each call must end in an answer or in the nesting error.
TEST_F(DeepNesting, CommandsAnswerOrRefuseOnAOneMegabyteStack) {
    struct Shape {
        const char* name;
        std::string head, tail, inner;
    };
    const Shape shapes[] = {
        {"sin", "sin(", ")", "x"},
        {"exp", "exp(", ")", "x"},
        {"sqrt", "sqrt(", " + 1)", "x"},
        {"fraction", "1/(1 + ", ")", "x"},
        {"product", "x*(1 + ", ")", "y"},
    };
    for (int depth : {900, 2047, 2048, 30000}) {
        for (const Shape& shape : shapes) {
            const std::string text = nested(shape.head, shape.tail, depth, shape.inner);
            SCOPED_TRACE(std::string(shape.name) + " nested " + std::to_string(depth) + " deep");
            on_stack_of(std::size_t{1} << 20, [&] {
                test::Arrays arrays;
                qvArray* f = arrays.sym(text);
                qvArray* x = arrays.chars("x");
                const struct {
                    const char* command;
                    qvFunction fn;
                    std::vector<qvArray*> args;
                } calls[] = {
                    {"expand", fcn_expand, {f}},       {"simplify", fcn_simplify, {f}},
                    {"diff", fcn_diff, {f, x}},        {"taylor", fcn_taylor, {f, x, arrays.num(0)}},
                    {"subs", fcn_subs, {f, x, arrays.num(2)}}, {"latex", fcn_latex, {f}},
                    {"ccode", fcn_ccode, {f}},         {"char", fcn_char, {f}},
                };
                for (const auto& c : calls) {
                    SCOPED_TRACE(c.command);
                    const test::CallResult r = test::call(c.fn, c.args);
                    if (r.status == QV_CALL_ERROR) {
                        EXPECT_TRUE(is_nesting_refusal(r.message)) << r.message;
                    } else {
                        EXPECT_TRUE(r.has_output);
                    }
                }
            });
        }
    }
}

// AddressSanitizer's frames are several times larger than a plain build's,
// so there the same nestings need a larger stack to answer.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kSanitizerStackScale = 4;
#else
constexpr std::size_t kSanitizerStackScale = 1;
#endif

// Well inside the stack, the same nestings answer.
TEST_F(DeepNesting, ModestNestingsAnswerOnAOneMegabyteStack) {
    const std::string text = nested("sin(", ")", 200, "x");
    on_stack_of((std::size_t{1} << 20) * kSanitizerStackScale, [&] {
        test::Arrays arrays;
        for (qvFunction fn : {fcn_expand, fcn_simplify, fcn_latex, fcn_ccode}) {
            const test::CallResult r = test::call(fn, {arrays.sym(text)});
            EXPECT_NE(r.status, QV_CALL_ERROR) << r.message;
        }
        const test::CallResult d = test::call(fcn_diff, {arrays.sym(text), arrays.chars("x")});
        EXPECT_NE(d.status, QV_CALL_ERROR) << d.message;
    });
}

}  // namespace
}  // namespace tovalix

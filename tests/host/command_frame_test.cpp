// The argument kinds and the double answer of the common command frame.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "host/command_frame.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

class CommandFrameKinds : public ::testing::Test {
protected:
    void SetUp() override { test::init_plugin(); }

    // Passes the value as argument 0 of a one-argument list.
    std::string read(const host::ArgKind& kind, qvArray* a) {
        const qvArray* args[] = {a};
        return host::read_argument(kind, 0, 1, args);
    }
    // Returns the Error message, or "(read)" if the argument was accepted.
    std::string refusal(const host::ArgKind& kind, qvArray* a) {
        try {
            read(kind, a);
        } catch (const Error& e) {
            return e.what();
        }
        return "(read)";
    }
    test::Arrays arrays;
};

TEST_F(CommandFrameKinds, ExactIntegerInRange) {
    // Text is evaluated exactly, so " 2^9\t" gives 512 and 2^10 = 1024 exceeds the bound of 1000;
    // the 20-digit value 2^64 + 5 is reported in full, not wrapped.
    const host::ArgKind m = host::arg_kinds::integer_in("m", 0, 1000);
    EXPECT_EQ(read(m, arrays.num(12)), "12");
    EXPECT_EQ(read(m, arrays.chars(" 2^9\t")), "512");
    EXPECT_EQ(refusal(m, arrays.chars("2^10")), "m must be at most 1000, not 1024");
    EXPECT_EQ(read(m, arrays.sym("12/4")), "3");
    EXPECT_EQ(refusal(m, arrays.num(2.5)), "m must be an integer, not 2.5");
    EXPECT_EQ(refusal(m, arrays.chars("x")), "m must be an integer, not x");
    EXPECT_EQ(refusal(m, arrays.chars("-1")), "m must be at least 0, not -1");
    EXPECT_EQ(refusal(m, arrays.chars("18446744073709551621")), "m must be at most 1000, not 18446744073709551621");
    // A cell argument raises DeclineCall rather than an Error message.
    EXPECT_THROW(read(m, arrays.cell({arrays.num(1)})), host::DeclineCall);
}

TEST_F(CommandFrameKinds, IntegerLists) {
    // Each form is rendered as integers joined by commas without spaces, and "[]" gives the empty
    // list.
    const host::ArgKind labels = host::arg_kinds::integer_list("labels");
    EXPECT_EQ(read(labels, arrays.chars("1,1")), "1,1");
    EXPECT_EQ(read(labels, arrays.matrix(1, 2, {1, 1})), "1,1");
    EXPECT_EQ(read(labels, arrays.cell({arrays.sym("1"), arrays.sym("0")})), "1,0");
    EXPECT_EQ(read(labels, arrays.chars("[]")), "");
    EXPECT_EQ(refusal(labels, arrays.chars("a,b")), "labels: 'a' is not an integer");
    EXPECT_EQ(refusal(labels, arrays.matrix(1, 2, {1, 0.5})), "labels: '0.5' is not an integer");
}

TEST_F(CommandFrameKinds, PolynomialLists) {
    const host::ArgKind ideal = host::arg_kinds::polynomial_list("ideal", EngineGroup::geometry);
    EXPECT_EQ(read(ideal, arrays.chars("x^2 - y, y")), "x^2 - y, y");
    // The item keeps the space that followed the comma where the list was split.
    EXPECT_EQ(refusal(ideal, arrays.chars("x, sin(y)")), "ideal: ' sin(y)' is not a polynomial with rational coefficients");
}

TEST(CommandFrameResult, DoubleAnswers) {
    test::init_plugin();
    for (const auto& [text, value] : std::vector<std::pair<std::string, double>>{{"1", 1.0}, {"0", 0.0}, {"2.5", 2.5}}) {
        SCOPED_TRACE(text);
        // number_result builds a host double array from the text; the caller destroys it.
        qvArray* a = host::number_result(text);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(*qvGetDoublesRO(a), value);
        qvDestroyArray(a);
    }
    // An answer that is no number is never passed off as 0.
    for (const char* text : {"", "x", "1x", "parse error"}) {
        SCOPED_TRACE(text);
        // Empty or non-numeric text must throw rather than give 0.
        EXPECT_THROW(host::number_result(text), Error);
    }
}

}  // namespace
}  // namespace tovalix

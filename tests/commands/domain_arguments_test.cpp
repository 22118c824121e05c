// The readers and printers of the domain commands' arguments and answers:
// integers that must be exactly integers, integer and polynomial lists.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "commands/integer_arguments.h"
#include "commands/list_texts.h"
#include "commands/polynomial_arguments.h"
#include "engine/engine.h"

namespace tovalix {
namespace {

// Returns the Error's message. A call that throws nothing returns "(no error)", so a missing
// refusal fails as an unequal string. Exceptions of other types are not caught and fail the test.
std::string error_of(auto&& step) {
    try {
        step();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Hex, binary and leading-zero octal prefixes, a space between digit groups, powers and exact
// quotients are all read as integers.
TEST(IntegerArguments, ExactIntegersAreRead) {
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {" 12\t", "12"},     {"0x1F", "31"},  {"0b101", "5"},   {"010", "8"},
        {"-0x10", "-16"},    {"1 000", "1000"}, {"2^10", "1024"}, {"12/4", "3"},
        {"18446744073709551621", "18446744073709551621"},  // 2^64 + 5 stays itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        mpz_class v;
        ASSERT_TRUE(core::parse_integer_text(c.text, v));
        // The value is compared as decimal text, so a value above 64 bits, like 2^64 + 5, is
        // checked digit for digit.
        EXPECT_EQ(v.get_str(), c.value);
    }
}

TEST(IntegerArguments, TextsThatAreNoIntegerAreRefused) {
    for (const char* text : {"7/2", "x", "", " \t", "(x", "abc", "0.5", "2.5", "sqrt(2)"}) {
        SCOPED_TRACE(text);
        // Both outputs are preset to 42 and checked afterwards: a refused text leaves the output
        // as it was.
        mpz_class v = 42;
        EXPECT_FALSE(core::parse_integer_text(text, v));
        EXPECT_EQ(v, 42);
        std::int64_t w = 42;
        EXPECT_FALSE(core::parse_int64_text(text, w));
        EXPECT_EQ(w, 42);
    }
}

// Both ends of the signed 64-bit range are accepted exactly.
TEST(IntegerArguments, SixtyFourBitValuesAreNeverClampedOrTruncated) {
    std::int64_t v = 0;
    EXPECT_TRUE(core::parse_int64_text("9223372036854775807", v));
    EXPECT_EQ(v, std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(core::parse_int64_text("-9223372036854775808", v));
    EXPECT_EQ(v, std::numeric_limits<std::int64_t>::min());
    // After the two refusals below, v must still hold 7.
    v = 7;
    EXPECT_FALSE(core::parse_int64_text("99999999999999999999", v));  // not 2^63 - 1
    EXPECT_FALSE(core::parse_int64_text("2^64 + 5", v));             // not 5
    EXPECT_EQ(v, 7);
}

TEST(IntegerArguments, RefusalsNameTheArgument) {
    // The arguments are the text, the name used in messages, and the inclusive lower and upper
    // bounds. Each refusal message quotes the text as the user wrote it.
    EXPECT_EQ(core::read_integer_argument("2^5", "n", 0, 100), 32);
    EXPECT_EQ(error_of([] { core::read_integer_argument("2.5", "n", 0, 100); }), "n must be an integer, not 2.5");
    EXPECT_EQ(error_of([] { core::read_integer_argument("-1", "q", 2, 100); }), "q must be at least 2, not -1");
    // A value above 64 bits is still compared with the bound exactly and printed in full in the
    // message.
    EXPECT_EQ(error_of([] { core::read_integer_argument("18446744073709551621", "n", 0, 100); }),
              "n must be at most 100, not 18446744073709551621");
}

// Empty pieces are skipped, as are a trailing comma, brackets, braces and semicolons used as
// separators. A leading plus sign is accepted.
TEST(IntegerArguments, Lists) {
    const struct {
        const char* text;
        std::vector<std::int64_t> values;
    } cases[] = {
        {"", {}},           {"[]", {}},          {"[ ]", {}},        {"1, 2,,3", {1, 2, 3}},
        {"[ 3 , -4 ]", {3, -4}}, {"{1, 1}", {1, 1}}, {"[1;2]", {1, 2}}, {"1,", {1}},
        {"+5", {5}},        {"-9223372036854775808", {std::numeric_limits<std::int64_t>::min()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::read_int64_list(c.text), c.values);
    }
    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"a,b", "'a' is not an integer"},
        {"1, abc", "'abc' is not an integer"},
        {"3 -4", "'3 -4' is not an integer"},  // not 3
        {"[[1,2]]", "'[1,2]' is not an integer"},
        {"7/2", "'7/2' is not an integer"},  // not 7
        {"99999999999999999999", "'99999999999999999999' lies outside the 64-bit range"},
    };
    // Each message names the offending piece, so one bad element fails the whole list.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_of([&] { core::read_int64_list(c.text); }), c.message);
    }
}

TEST(PolynomialArguments, OnePolynomialOverItsOwnSymbols) {
    const struct {
        const char* text;
        std::vector<std::string> variables;  // empty: no polynomial
    } cases[] = {
        {"x^2 + 1", {"x"}}, {"y^2 - x^3", {"x", "y"}}, {"sin(x)", {}}, {"3", {}}, {"(x", {}}, {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto p = core::parse_single_polynomial(c.text);
        ASSERT_EQ(p.has_value(), !c.variables.empty());
        if (p) {
            EXPECT_EQ(p->variables, c.variables);
        }
    }
    // The polynomial prints in ascending degree with each rational coefficient in parentheses:
    // x*(x - 1)/2 gives (-1/2)*x + (1/2)*x^2.
    const auto p = core::parse_single_polynomial("x*(x - 1)/2");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->to_string(), "(-1/2)*x + (1/2)*x^2");
}

TEST(PolynomialArguments, ListsShareTheirVariablesAndNameABadPiece) {
    // The empty piece is dropped. Both polynomials use the union of the list's symbols as their
    // variables.
    const auto two = core::read_polynomial_list("x^2, , y");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].variables, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(two[1].variables, two[0].variables);

    const auto first_seen = core::read_polynomial_list("y^2, x*y");
    ASSERT_EQ(first_seen.size(), 2u);
    // Variables are ordered by first appearance across the list, so y comes before x here.
    EXPECT_EQ(first_seen[0].variables, (std::vector<std::string>{"y", "x"}));

    const auto unit = core::read_polynomial_list("{x - 1, 3}");
    ASSERT_EQ(unit.size(), 2u);
    // A constant in a list is still a polynomial and prints as "(3)".
    EXPECT_EQ(unit[1].to_string(), "(3)");

    EXPECT_TRUE(core::read_polynomial_list("").empty());
    // A piece that is no polynomial is named, never dropped from the list.
    EXPECT_EQ(error_of([] { core::read_polynomial_list("sin(x), x"); }),
              "'sin(x)' is not a polynomial with rational coefficients");
    // The bad piece is quoted as it was cut, including its leading space.
    EXPECT_EQ(error_of([] { core::read_polynomial_list("x, 1/y"); }),
              "' 1/y' is not a polynomial with rational coefficients");
}

TEST(ListTexts, Formats) {
    EXPECT_EQ(core::format_integer_list(std::vector<mpz_class>{}), "[]");
    EXPECT_EQ(core::format_integer_list(std::vector<mpz_class>{1}), "[1]");
    EXPECT_EQ(core::format_integer_list(std::vector<mpz_class>{1, 240, 2160}), "[1, 240, 2160]");
    EXPECT_EQ(core::format_integer_list(std::vector<std::int64_t>{-3, 0}), "[-3, 0]");
    EXPECT_EQ(core::format_dims({}), "[]");
    EXPECT_EQ(core::format_dims({1, 0, 3}), "[1, 0, 3]");
    EXPECT_EQ(core::format_dims({18446744073709551615ull}), "[18446744073709551615]");
    // Doubles print with 17 significant digits and no trailing zeros: 0.1 shows its stored value,
    // and 1e17 stays short.
    EXPECT_EQ(core::format_double(0.5), "0.5");
    EXPECT_EQ(core::format_double(1.5e-7), "1.4999999999999999e-07");
    EXPECT_EQ(core::format_double(1e17), "1e+17");
    EXPECT_EQ(core::format_double(0.1), "0.10000000000000001");
}

}  // namespace
}  // namespace tovalix

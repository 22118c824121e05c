// Tests of reading numeric literals: integers, decimals with exponents, and their limits.
#include "expr/text/numeric_literal.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"

namespace tovalix {
namespace {

// Each text must read to an exact rational in lowest terms. For example, "12.34e-1" is 1234/100
// times 10^-1, which is 1234/1000 = 617/500. Leading zeros are dropped, so "007.5" is 75/10 =
// 15/2. An exponent marker with no digits after it ("2e", "1e+") leaves the value unscaled. An
// exponent padded with zeros counts only its value, so "3e-0...02" gives 3/100.
TEST(NumericLiteral, ExactValues) {
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"0", "0"},       {"010", "10"},        {"007.5", "15/2"},      {"0.5", "1/2"},   {"2.50", "5/2"},
        {"2.0", "2"},     {"1e3", "1000"},      {"1e-3", "1/1000"},     {"12.34e-1", "617/500"},
        {"1.5e1", "15"},  {"2e", "2"},          {"1e+", "1"},           {".5", "1/2"},    {"1E0005", "100000"},
        {"3e-0000000000000000000002", "3/100"}, {"123456789012345678901234567890", "123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // to_string gives a bare integer when the denominator is 1, and "p/q" otherwise.
        EXPECT_EQ(read_numeric_literal(c.text).to_string(), c.value);
    }
}

// An exponent of magnitude 100000 is accepted in either sign. A plain integer of 20000 digits
// reads exactly, so the digit limit applies only to literals with a decimal point, where 9999
// fraction digits pass.
TEST(NumericLiteral, LimitsOnDigitsAndExponents) {
    EXPECT_EQ(read_numeric_literal(std::string(20000, '7')).numerator(), mpz_class(std::string(20000, '7')));
    EXPECT_NO_THROW(read_numeric_literal("1e100000"));
    EXPECT_EQ(read_numeric_literal("1e-100000").denominator(), mpz_class("1" + std::string(100000, '0')));
    EXPECT_NO_THROW(read_numeric_literal("0." + std::string(9999, '1')));

    // A limit breach must fail with code 300 and a message that quotes the whole literal. An
    // exponent too long for any machine integer gives the same message.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"1e100001", "exponent magnitude exceeds 100000 in literal: 1e100001"},
        {"1e-100001", "exponent magnitude exceeds 100000 in literal: 1e-100001"},
        {"1e200000", "exponent magnitude exceeds 100000 in literal: 1e200000"},
        {"1e99999999999999999999999", "exponent magnitude exceeds 100000 in literal: 1e99999999999999999999999"},
        {"1.5e-100000", "decimal literal denominator exceeds limits"},
        {"0." + std::string(10000, '1'), "decimal literal exceeds maximum 10000 digits"},
        {std::string(10001, '1') + ".0", "decimal literal exceeds maximum 10000 digits"},
    };
    // "1.5e-100000" is 15/10^100001, so it fails on its denominator even though its exponent alone
    // is within range.
    for (const Case& c : cases) {
        // The texts run to 10001 characters, so only the first 40 go into the trace.
        SCOPED_TRACE(c.text.substr(0, 40));
        try {
            read_numeric_literal(c.text);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 300);
            EXPECT_EQ(std::string(e.what()), c.message);
            // No span was passed to the reader, so its limit errors carry a zero span.
            EXPECT_TRUE(e.span().is_zero());
        }
    }
}

// What follows one fraction and one exponent would be dropped silently; it is refused.
TEST(NumericLiteral, TrailingPartsAreRefused) {
    // Each text has something after one fraction and one exponent. In "2e.5" the marker has no
    // digits and a fraction follows, and in "1e+e" a second marker follows a bare sign.
    for (const char* text : {"1e5.5", "1e5e3", "2e.5", "1e+e"}) {
        SCOPED_TRACE(text);
        try {
            // The span given here must come back unchanged in the error, and the code is 101
            // rather than the 300 used for limits.
            read_numeric_literal(text, SourceSpan{3, 8, 1, 4});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 101);
            EXPECT_EQ(std::string(e.what()), std::string("invalid numeric literal: ") + text);
            EXPECT_EQ(e.span(), (SourceSpan{3, 8, 1, 4}));
        }
    }
}

}  // namespace
}  // namespace tovalix

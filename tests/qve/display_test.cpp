// Tests of how the host shell shows numbers and values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qve/shell/display.h"

namespace {

using tovalix::qve::display_value;
using tovalix::qve::format_number;
using tovalix::qve::make_cell;
using tovalix::qve::make_chars;
using tovalix::qve::make_matrix;
using tovalix::qve::make_scalar;
using tovalix::qve::make_string;
using tovalix::qve::NumberFormat;

// Each value is checked in both formats, and the long text doubles as the trace label, so a
// failing case names itself.
TEST(ShellDisplay, NumbersReadBackAsTheyAre) {
    struct Case {
        double x;
        const char* short_text;
        const char* long_text;
    };
    // The literal 9007199254740993.0 cannot be held exactly by a double and rounds to 2^53, so
    // both formats expect 9007199254740992. Short keeps four decimals and switches to exponent
    // form for 1e-7 and 123456.5 alike, while Long drops trailing zeros.
    const Case cases[] = {
        {1000003, "1000003", "1000003"},  // integers exactly, never 1e+06
        {9007199254740993.0, "9007199254740992", "9007199254740992"},
        {-0.0, "0", "0"},
        {0.1, "0.1000", "0.1"},
        {1.0 / 3, "0.3333", "0.333333333333333"},
        {-2.5, "-2.5000", "-2.5"},
        {1e-7, "1.0000e-07", "1e-07"},
        {123456.5, "1.2346e+05", "123456.5"},
        {1e20, "1.0000e+20", "1e+20"},
        {std::numeric_limits<double>::infinity(), "Inf", "Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf", "-Inf"},
        {std::nan(""), "NaN", "NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.long_text);
        EXPECT_EQ(format_number(c.x, NumberFormat::Short), c.short_text);
        EXPECT_EQ(format_number(c.x, NumberFormat::Long), c.long_text);
    }
}

TEST(ShellDisplay, ValuesByKind) {
    const auto S = NumberFormat::Short;
    EXPECT_EQ(display_value("a", make_scalar(7), S), "a = 7\n");
    // The data is read column by column: {1, 3, -20, 4} puts 1 and 3 in the first column, so the
    // rows print as "1 -20" and "3 4".
    EXPECT_EQ(display_value("m", make_matrix(2, 2, {1, 3, -20, 4}), S), "m =\n     1   -20\n     3     4\n");
    EXPECT_EQ(display_value("e", make_matrix(0, 3, {}), S), "e = [](0x3)\n");
    EXPECT_EQ(display_value("s", make_string("it's"), S), "s = it's\n");
    EXPECT_EQ(display_value("s", make_string(""), S), "s = ''\n");
    // Characters are also stored column by column, so "acbd" reads as the rows "ab" and "cd".
    EXPECT_EQ(display_value("t", make_chars(2, 2, "acbd"), S), "t =\nab\ncd\n");
    // Inside a cell, strings are quoted with the inner quote doubled, and matrices sit in brackets
    // in the short format.
    EXPECT_EQ(display_value("c", make_cell(2, 1, {make_string("it's"), make_matrix(1, 2, {0.5, 2})}), S),
              "c = {'it''s'; [0.5000 2]}\n");
    EXPECT_EQ(display_value("c", make_cell(0, 0, {}), S), "c = {}(0x0)\n");
}

}  // namespace

// Numbers given by the host enter expressions as text that reads back exactly.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <cstring>

#include <gtest/gtest.h>

#include "host/number_text.h"

namespace tovalix {
namespace {

TEST(NumberText, KnownValues) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1000003, "1000003"},  // "%g" made this 1e+06
        {123456789, "123456789"},
        {-42, "-42"},
        {0, "0"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {9007199254740993.0, "9007199254740992"},  // the double nearest to 2^53 + 1
        {2.5, "2.5"},
        {0.5, "0.5"},
        {0.1, "0.10000000000000001"},
        {-1.25, "-1.25"},
        {std::numeric_limits<double>::infinity(), "infinity"},
        {-std::numeric_limits<double>::infinity(), "-infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(number_to_text(c.value), c.text);
    }
}

TEST(NumberText, LargestDoubleIsPrintedWithAllDigits) {
    const std::string text = number_to_text(std::numeric_limits<double>::max());
    EXPECT_EQ(text.size(), 309u);
    EXPECT_EQ(text.substr(0, 6), "179769");
}

TEST(NumberText, EveryFiniteDoubleReadsBack) {
    std::mt19937_64 rng(12345);
    std::uniform_int_distribution<unsigned long long> bits;
    int checked = 0;
    while (checked < 20000) {
        const unsigned long long b = bits(rng);
        double x;
        static_assert(sizeof x == sizeof b);
        std::memcpy(&x, &b, sizeof x);
        if (!std::isfinite(x)) continue;
        ++checked;
        const std::string text = number_to_text(x);
        const double back = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(back, x) << text;
    }
    for (double x : {1.0 / 3, 2.0 / 3, 1e-7, 123456.789, 6.02214076e23, 5e-324}) {
        EXPECT_EQ(std::strtod(number_to_text(x).c_str(), nullptr), x) << number_to_text(x);
    }
}

}  // namespace
}  // namespace tovalix

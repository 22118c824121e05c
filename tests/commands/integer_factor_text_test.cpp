// factor of an integer as text: "2^3 * 3^2 * 5", primes ascending, a
// negative integer with its unit -1 first; 0 and 1 come back as simplified.
#include <string>

#include <gtest/gtest.h>

#include "commands/core_texts.h"
#include "commands/text_entry_points.h"

namespace tovalix {
namespace {

TEST(IntegerFactorText, Table) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"360", "2^3 * 3^2 * 5"},
        {"12", "2^2 * 3"},
        {"2*6", "2^2 * 3"},
        {"2", "2"},
        {"101", "101"},
        {"1", "1"},
        {"0", "0"},
        {"-12", "-1 * 2^2 * 3"},
        {"-1", "-1"},
        {"-2", "-1 * 2"},
        {"-(2^64 + 1)", "-1 * 274177 * 67280421310721"},
        {"2^64 + 1", "274177 * 67280421310721"},
        {"18446744073709551617", "274177 * 67280421310721"},
        {"3000000000000000015830000000000000002703", "10000000000000000051 * 300000000000000000053"},
        {"2^100", "2^100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(core::factor(c.input), c.expected);
        EXPECT_EQ(sym_factor_text(c.input), c.expected);
        // The factors multiply back to the integer.
        EXPECT_EQ(core::simplify(c.expected), core::simplify(c.input));
    }
}

}  // namespace
}  // namespace tovalix

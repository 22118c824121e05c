// Tests of the decimal text of integers: the digits of mpz_get_str at every
// size, through the split by powers of ten, and the deadline between pieces.
#include "base/decimal_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/random.h"
#include "base/rational.h"

namespace tovalix {
namespace {

std::string gmp_text(const mpz_class& z) { return z.get_str(10); }

mpz_class power_of_ten(unsigned long k) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, k);
    return p;
}

// Sizes on both sides of one mpz_get_str call (32000 limbs), of the split's
// leaves (300000 and 600000 digits) and of two and three levels of it.
TEST(DecimalText, EveryShapeGivesTheDigitsOfMpzGetStr) {
    RandomSource random;
    struct Case {
        const char* what;
        mpz_class z;
    };
    std::vector<Case> cases = {
        {"0", 0},
        {"1", 1},
        {"-1", -1},
        {"2^64", mpz_class(1) << 64},
        {"-(2^64 - 1)", -((mpz_class(1) << 64) - 1)},
        {"10^616000, one call", power_of_ten(616000)},
        {"10^600000, a leaf's bound", power_of_ten(600000)},
        {"10^600000 - 1", power_of_ten(600000) - 1},
        {"10^700000 + 7: inner zeros across a leaf", power_of_ten(700000) + 7},
        {"-(10^1300000 + 10^650000)", -(power_of_ten(1300000) + power_of_ten(650000))},
        {"10^1200001 - 1, all nines", power_of_ten(1200001) - 1},
    };
    for (unsigned bits : {100u, 4096u, 2060000u, 8200000u}) {
        cases.push_back({"random", random.integer_bits(bits)});
        cases.push_back({"negative random", -random.integer_bits(bits)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(mpz_sizeinbase(c.z.get_mpz_t(), 10)) + " digits");
        const std::string expected = gmp_text(c.z);
        EXPECT_TRUE(decimal_text(c.z) == expected);
        std::string appended = "x=";
        append_decimal(appended, c.z.get_mpz_t());
        EXPECT_TRUE(appended == "x=" + expected);
    }
}

TEST(DecimalText, HugeRationalsPrintBothParts) {
    RandomSource random;
    const mpz_class num = power_of_ten(900000) + random.integer_bits(64);
    const mpz_class den = random.integer_bits(2500000) | 1;
    const Rational q(num, den);
    EXPECT_TRUE(q.to_string() == mpq_class(num, den).get_str(10));
    EXPECT_TRUE(Rational(-num).to_string() == "-" + gmp_text(num));
}

// Past the deadline a number of millions of digits ends with Error 304
// between its pieces; an ordinary number is written all the same.
TEST(DecimalText, ThePassedDeadlineStopsTheSplit) {
    struct Disarm {
        ~Disarm() { set_wall_clock_limit(0); }
    } disarm;
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 3, 5000000);
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(0);
    try {
        (void)decimal_text(big);
        ADD_FAILURE() << "no timeout";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 304);
    }
    EXPECT_EQ(decimal_text(mpz_class(-123456789)), "-123456789");
}

}  // namespace
}  // namespace tovalix

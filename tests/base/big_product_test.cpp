// Tests of products and powers of huge integers foreseen against the deadline.
#include "base/big_product.h"

#include <gtest/gtest.h>

#include "base/deadline.h"
#include "base/error.h"
#include "tests/support/error_code.h"

namespace tovalix {
namespace {

struct Disarm {
    ~Disarm() { set_wall_clock_limit(0); }
};

using test_support::code_of;

// The powers agree with GMP's own, under a limit (the squarings one by one)
// and without: odd, even and negative bases, powers of two, 0 and ±1.
TEST(BigProduct, PowersAgreeWithGmp) {
    Disarm disarm;
    const struct {
        long base;
        uint64_t e;
    } cases[] = {{3, 2000000}, {-3, 1500001}, {12, 1000000}, {-48, 700001}, {2, 5000000}, {-2, 33},
                 {1, 1u << 30}, {-1, (1u << 30) + 1}, {0, 7}, {7, 0}, {0, 0}, {5, 1}};
    for (const uint64_t limit : {uint64_t{0}, uint64_t{600}}) {
        set_wall_clock_limit(limit);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.base) + "^" + std::to_string(c.e) + ", limit " + std::to_string(limit));
            mpz_class expected;
            mpz_pow_ui(expected.get_mpz_t(), mpz_class(c.base).get_mpz_t(), c.e);
            EXPECT_EQ(power_foreseen(mpz_class(c.base), c.e), expected);
        }
    }
}

// A product or a power whose forecast passes the deadline is refused at
// once with the time-limit error; with no limit armed it is made.
TEST(BigProduct, WhatCannotEndInTimeIsRefusedAtOnce) {
    Disarm disarm;
    mpz_class a;
    mpz_ui_pow_ui(a.get_mpz_t(), 3, 5000000);  // some 124000 limbs
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(wall_clock_now_ns() + 1000);  // a microsecond left
    mpz_class r;
    EXPECT_EQ(code_of([&] { multiply_foreseen(r, a, a); }), 304);
    EXPECT_EQ(code_of([&] { addmul_foreseen(r, a, a); }), 304);
    EXPECT_EQ(code_of([&] { power_foreseen(mpz_class(3), 100000000); }), 304);
    EXPECT_EQ(code_of([&] { fraction_foreseen(a * a, a + 1); }), 304);
    set_wall_clock_limit(0);
    multiply_foreseen(r, a, a);
    EXPECT_EQ(r, a * a);
    addmul_foreseen(r, a, 2);
    EXPECT_EQ(r, a * a + 2 * a);
}

// A power's bit length is read from the logarithm of its base: the same
// value weighs the same whichever base it is a power of, and it is the true
// length, or one off it where the double rounds.
TEST(BigProduct, PowerBitLengthIsTheValuesOwn) {
    const struct {
        long base;
        uint64_t e;
    } exact[] = {{2, 1000}, {3, 1000}, {-3, 999}, {1024, 77}, {12, 5001}, {7, 1}, {1, 100}, {-1, 7}, {0, 5}, {9, 0}};
    for (const auto& c : exact) {
        SCOPED_TRACE(std::to_string(c.base) + "^" + std::to_string(c.e));
        mpz_class power;
        mpz_pow_ui(power.get_mpz_t(), mpz_class(c.base).get_mpz_t(), c.e);
        const std::size_t bits = sgn(power) == 0 ? 0 : mpz_sizeinbase(power.get_mpz_t(), 2);
        const std::size_t foreseen = power_bit_length(mpz_class(c.base), c.e);
        EXPECT_LE(foreseen, bits + 1);
        EXPECT_GE(foreseen + 1, bits);
    }
    // 2^(10^9) through bases 2, 4, 1024 and 2^50: one length, 10^9 + 1.
    const struct {
        unsigned long base_bits;
        uint64_t e;
    } alike[] = {{1, 1000000000}, {2, 500000000}, {10, 100000000}, {50, 20000000}};
    for (const auto& c : alike) {
        mpz_class base;
        mpz_setbit(base.get_mpz_t(), c.base_bits);
        EXPECT_EQ(power_bit_length(base, c.e), 1000000001u) << "2^" << c.base_bits;
    }
    // 3^(2·10^9) = 9^(10^9): one length up to the double's rounding.
    const std::size_t by3 = power_bit_length(mpz_class(3), 2000000000), by9 = power_bit_length(mpz_class(9), 1000000000);
    EXPECT_LE(std::max(by3, by9) - std::min(by3, by9), 1u);
    EXPECT_EQ(power_bit_length(mpz_class(3), uint64_t{1} << 62) >> 62, 1u);  // some 1.58 · 2^62 bits
}

// A shift agrees with mpz_mul_2exp, short or long (its limbs written in
// pieces), with and without a limit; one that cannot end in time is
// refused at once, as are sums of huge rationals.
TEST(BigProduct, ShiftsAndSumsAgreeWithGmp) {
    Disarm disarm;
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 3, 300000);
    const mpz_class values[] = {mpz_class(0), mpz_class(1), mpz_class(-5), big, -big};
    const uint64_t shifts[] = {0, 63, 64, 1000, 20000001, 20000000 + 64 * 300000};
    for (const uint64_t limit : {uint64_t{0}, uint64_t{600}}) {
        set_wall_clock_limit(limit);
        for (const mpz_class& v : values) {
            for (const uint64_t shift : shifts) {
                SCOPED_TRACE("shift " + std::to_string(shift) + " of a value of " +
                             std::to_string(mpz_sizeinbase(v.get_mpz_t(), 2)) + " bits, limit " + std::to_string(limit));
                mpz_class expected, r = v;
                mpz_mul_2exp(expected.get_mpz_t(), v.get_mpz_t(), shift);
                shift_left_foreseen(r, shift);
                EXPECT_EQ(r, expected);
            }
        }
        const Rational third(mpz_class(1), mpz_class(big)), half(1, 2);
        const Rational sums[][2] = {{Rational(big), Rational(-7)}, {Rational(big), third}, {third, half},
                                    {third, Rational(mpz_class(2), big * 3)}, {half, Rational(-1, 2)}};
        for (const auto& [a, b] : sums) EXPECT_EQ(sum_foreseen(a, b), a + b) << a.to_string().substr(0, 40);
    }
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(wall_clock_now_ns() + 1000);  // a microsecond left
    mpz_class r = 1;
    EXPECT_EQ(code_of([&] { shift_left_foreseen(r, 1000000000); }), 304);
    EXPECT_EQ(code_of([&] { power_foreseen(mpz_class(1024), 100000000); }), 304);
    mpz_class huge;
    mpz_ui_pow_ui(huge.get_mpz_t(), 3, 5000000);
    EXPECT_EQ(code_of([&] { sum_foreseen(Rational(mpz_class(1), huge), Rational(mpz_class(2), huge + 2)); }), 304);
}

TEST(BigProduct, FractionsComeInLowestTerms) {
    mpz_class a;
    mpz_ui_pow_ui(a.get_mpz_t(), 6, 300000);
    const Rational q = fraction_foreseen(a * 35, a * 14);
    EXPECT_EQ(q, Rational(5, 2));
    EXPECT_EQ(fraction_foreseen(mpz_class(-4), mpz_class(-6)), Rational(2, 3));
    EXPECT_THROW(fraction_foreseen(mpz_class(1), mpz_class(0)), Error);
}

}  // namespace
}  // namespace tovalix

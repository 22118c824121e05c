// Tests of products and powers of huge integers foreseen against the deadline.
#include "base/big_product.h"

#include <gtest/gtest.h>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {
namespace {

struct Disarm {
    ~Disarm() { set_wall_clock_limit(0); }
};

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
    const auto code = [](auto&& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(code([&] { multiply_foreseen(r, a, a); }), 304);
    EXPECT_EQ(code([&] { addmul_foreseen(r, a, a); }), 304);
    EXPECT_EQ(code([&] { power_foreseen(mpz_class(3), 100000000); }), 304);
    EXPECT_EQ(code([&] { fraction_foreseen(a * a, a + 1); }), 304);
    set_wall_clock_limit(0);
    multiply_foreseen(r, a, a);
    EXPECT_EQ(r, a * a);
    addmul_foreseen(r, a, 2);
    EXPECT_EQ(r, a * a + 2 * a);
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

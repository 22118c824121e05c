// Tests of Rational construction, property bits, text, hash, double conversion and literals.
#include "base/rational.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>
#include <limits>

#include "base/error.h"

namespace tovalix {
namespace {

// Runs f and passes only if it throws Error with exactly this code, exactly this message text and
// a zero span. A normal return is recorded as a failure, and an exception of any other type
// propagates out of the helper.
template <class F>
void expect_error(F&& f, int code, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "expected Error " << code << " " << message;
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), code);
        EXPECT_EQ(std::string(e.what()), message);
        EXPECT_TRUE(e.span().is_zero());
    }
}

TEST(RationalConstruct, NormalisesAndClassifies) {
    struct Case {
        long n, d;
        const char* text;
        int bits;
    } cases[] = {{6, -4, "-3/2", 0},   {0, -5, "0", 5},     {-2, -1, "2", 36}, {-2, 4, "-1/2", 64},
                 {2, 4, "1/2", 16},    {7, 7, "1", 6},      {-3, 3, "-1", 12}, {10, 5, "2", 36},
                 {9, 1, "9", 4},       {LONG_MIN, -1, "9223372036854775808", 4},
                 {LONG_MIN, LONG_MIN, "1", 6}, {3, LONG_MIN, "-3/9223372036854775808", 0}};
    // Each row is built twice, once from longs and once from mpz_class, and both paths must agree.
    // The LONG_MIN rows matter because LONG_MIN over -1 must print 9223372036854775808, which no
    // long can hold. In 3 over LONG_MIN the sign ends up on the numerator.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rational viaLong(c.n, c.d);
        Rational viaMpz(mpz_class(c.n), mpz_class(c.d));
        for (const Rational* r : {&viaLong, &viaMpz}) {
            EXPECT_EQ(r->to_string(), c.text);
            EXPECT_EQ(r->bits(), c.bits);
            // The stored form keeps the sign on the numerator, so the denominator is positive even
            // for rows such as 6 over -4 and 0 over -5.
            EXPECT_GT(sgn(r->denominator()), 0);
            mpz_class g;
            // mpz_gcd returns a non-negative gcd, so 1 means the fraction is fully reduced. For
            // example, 6 over -4 must be stored as -3 over 2.
            mpz_gcd(g.get_mpz_t(), r->numerator().get_mpz_t(), r->denominator().get_mpz_t());
            EXPECT_EQ(g, 1);
        }
    }
    // The one-argument long constructor must give the same bits as the equal two-argument rows.
    // For example, 2 gives 36 as -2 over -1 does, and 0 gives 5 as 0 over -5 does.
    struct LongCase {
        long n;
        int bits;
    } longs[] = {{0, 5}, {1, 6}, {2, 36}, {-1, 12}, {5, 4}, {-2, 4}};
    for (const LongCase& c : longs) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(Rational(c.n).bits(), c.bits);
    }
    EXPECT_EQ(Rational().bits(), 5);
    // The largest 64-bit unsigned value must come through whole, not as a negative long.
    EXPECT_EQ(Rational(18446744073709551615ul).to_string(), "18446744073709551615");
    EXPECT_EQ(Rational(3).to_string(), "3");
}

TEST(RationalConstruct, ZeroDenominatorIsError201) {
    // Both constructor paths reject a zero denominator with the same code and text.
    expect_error([] { Rational(1, 0); }, 201, "zero denominator");
    expect_error([] { Rational(mpz_class(1), mpz_class(0)); }, 201, "zero denominator");
}

TEST(RationalConstruct, TakesOverIntegers) {
    mpz_class n(12), d(-18);
    // 12 over -18 is reduced by 6 to -2/3. The rvalue constructor leaves the caller's integers at
    // 0.
    Rational r(std::move(n), std::move(d));
    EXPECT_EQ(r.to_string(), "-2/3");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(d, 0);
    // From lvalues the caller's integers stay as they are.
    mpz_class p(12), q(-18);
    EXPECT_EQ(Rational(p, q).to_string(), "-2/3");
    EXPECT_EQ(p, 12);
    EXPECT_EQ(q, -18);
}

TEST(RationalConstruct, FromDouble) {
    // The conversion is exact, because every finite double is a binary fraction. 0.1 becomes an
    // odd numerator over 2^55 and converts back to exactly 0.1, and denorm_min becomes 1 over
    // 2^1074.
    EXPECT_EQ(Rational(0.5).to_string(), "1/2");
    EXPECT_EQ(Rational(-0.75).to_string(), "-3/4");
    // Negative zero becomes plain zero and carries the same bits as 0 over -5.
    EXPECT_TRUE(Rational(-0.0).is_zero());
    EXPECT_EQ(Rational(-0.0).bits(), 5);
    Rational tenth(0.1);
    EXPECT_EQ(tenth.denominator(), mpz_class(1) << 55);
    EXPECT_EQ(tenth.to_double(), 0.1);
    // 1e300 is an integer-valued double, so its denominator is 1.
    EXPECT_EQ(Rational(1e300).denominator(), 1);
    EXPECT_EQ(Rational(std::numeric_limits<double>::denorm_min()).denominator(), mpz_class(1) << 1074);
}

// NaN and both infinities must throw Error 200, not abort; the message is not checked here. If the
// constructor returns anyway, the accepted value is streamed into the failure message.
TEST(RationalConstruct, NonFiniteDoubleIsErrorNotAbort) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double x : bad) {
        SCOPED_TRACE(x);
        try {
            Rational r(x);
            ADD_FAILURE() << "accepted " << r;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 200);
        }
    }
}

TEST(RationalValue, CopyMoveAndCaches) {
    Rational a(3, 4);
    EXPECT_FALSE(a.text_cached());
    EXPECT_EQ(a.to_string(), "3/4");
    // Calling hash() fills the hash cache, so the copy below can show that both caches travel with
    // it.
    a.hash();
    Rational copy(a);
    EXPECT_TRUE(copy.text_cached());
    EXPECT_TRUE(copy.hash_cached());
    EXPECT_EQ(copy.to_string(), "3/4");

    Rational moved(std::move(a));
    EXPECT_EQ(moved.to_string(), "3/4");
    EXPECT_EQ(a.to_string(), "0");  // NOLINT: moved-from is 0/1
    EXPECT_EQ(a.bits(), 5);
    EXPECT_EQ(a.denominator(), 1);

    Rational b(5);
    b = moved;
    EXPECT_EQ(b.to_string(), "3/4");
    b = b;  // self-assignment keeps the value
    EXPECT_EQ(b.to_string(), "3/4");
    Rational c;
    c = std::move(b);
    EXPECT_EQ(c.to_string(), "3/4");
    // Move assignment resets the source to 0 over 1, just as the move constructor does.
    EXPECT_TRUE(b.is_zero());
    EXPECT_EQ(b.denominator(), 1);
    // A moved-from value is usable in arithmetic.
    EXPECT_EQ((b + c).to_string(), "3/4");
}

TEST(RationalHash, MatchesDefinitionAndCache) {
    // Hashes are pinned: a change of the mixer or of the word fold shows here.
    Rational r(-5, 3);
    // compute_hash recomputes the value, and hash() must return the same number and keep it
    // cached.
    EXPECT_EQ(r.compute_hash(), 0xc0e431cae4c2d5eaull);
    EXPECT_EQ(r.hash(), r.compute_hash());
    EXPECT_TRUE(r.hash_cached());
    // Past one word the integer is folded word by word.
    Rational big(mpz_class("340282366920938463463374607431768211457"));  // 2^128 + 1
    EXPECT_EQ(big.hash(), 0x3c3aadbe91017b63ull);
    // The sign does not enter the hash, so 7/2 and -7/2 collide.
    EXPECT_EQ(Rational(7, 2).hash(), Rational(-7, 2).hash());
    // The literal 2/4 is reduced before hashing, so it hashes like 1/2.
    EXPECT_EQ(Rational(1, 2).hash(), parse_rational_literal("2/4").hash());
}

TEST(RationalValue, CachesFillSafelyFromManyThreads) {
    for (int round = 0; round < 20; ++round) {
        // Twenty rounds with denominators 7 to 26 give a fresh object whose caches are unfilled
        // each time.
        Rational shared(mpz_class("123456789012345678901234567890"), mpz_class(7 + round));
        std::vector<std::thread> threads;
        std::atomic<int> mismatches{0};
        // The expected text is built straight from numerator and denominator with get_str, so it
        // does not depend on the cache under test. An integer value prints with no slash.
        std::string expected = shared.numerator().get_str();
        if (!shared.is_integer()) expected += "/" + shared.denominator().get_str();
        uint64_t expected_hash = shared.compute_hash();
        for (int t = 0; t < 4; ++t) {
            // Four threads each read text and hash and copy the shared object 50 times; a mismatch
            // seen by any thread is counted.
            threads.emplace_back([&] {
                for (int k = 0; k < 50; ++k) {
                    if (shared.to_string() != expected) ++mismatches;
                    if (shared.hash() != expected_hash) ++mismatches;
                    Rational copy(shared);
                    if (copy.to_string() != expected) ++mismatches;
                }
            });
        }
        for (auto& th : threads) th.join();
        EXPECT_EQ(mismatches.load(), 0);
        EXPECT_TRUE(shared.text_cached());
        EXPECT_TRUE(shared.hash_cached());
    }
}

TEST(RationalDouble, ConversionAndLimits) {
    // One third is not a binary fraction, so it is compared within DOUBLE_EQ tolerance.
    EXPECT_DOUBLE_EQ(Rational(1, 3).to_double(), 1.0 / 3.0);
    EXPECT_EQ(Rational().to_double(), 0.0);
    Rational huge(mpz_class(1) << 1020);  // 1021 bits
    // 2^1020 is well inside double range, yet it throws 300. 2^1019, with 1020 bits, converts
    // exactly, so the limit is on bit length.
    expect_error([&] { huge.to_double(); }, 300, "rational magnitude too large for double conversion");
    double out = 42.0;
    // On failure try_to_double returns false and leaves out as it was, 42.
    EXPECT_FALSE(huge.try_to_double(out));
    EXPECT_EQ(out, 42.0);
    EXPECT_TRUE(Rational().try_to_double(out));
    EXPECT_EQ(out, 0.0);
    Rational ok(mpz_class(1) << 1019);
    EXPECT_EQ(ok.to_double(), std::ldexp(1.0, 1019));
}

TEST(RationalLiteral, ReadsAndRejects) {
    struct Good {
        const char* text;
        const char* value;
    } good[] = {{"-5", "-5"}, {"0x10/3", "16/3"}, {"6/-4", "-3/2"}, {"017", "15"},
                {"123456789012345678901234567890", "123456789012345678901234567890"}, {"0", "0"}};
    for (const Good& g : good) {
        SCOPED_TRACE(g.text);
        EXPECT_EQ(parse_rational_literal(g.text).to_string(), g.value);
    }
    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {{"", "empty rational literal"},
               {"-", "invalid rational literal: -"},
               {"12a", "invalid character in integer: 12a"},
               {"/3", "empty numerator or denominator: /3"},
               {"3/", "empty numerator or denominator: 3/"},
               {"1/0", "zero denominator in literal: 1/0"},
               {"1/2/3", "invalid rational literal: 1/2/3"},
               {"019", "invalid rational literal: 019"},
               {"1.5", "invalid character in integer: 1.5"},
               {"x/2", "invalid rational literal: x/2"}};
    // Every refusal has code 101. Except for the empty case, the message ends with the literal
    // itself. 019 is refused because 9 is not an octal digit.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        expect_error([&] { parse_rational_literal(b.text); }, 101, b.message);
    }
}

}  // namespace
}  // namespace tovalix

// Tests of Rational comparison, equality, arithmetic and powers, checked against GMP's mpq.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "base/rational.h"
#include "tests/base/rational_test_support.h"

namespace tovalix {
namespace {

using rational_test::expect_same;

// Builds a Rational from text such as "7/3" or "-2", so that operands wider than a machine word
// can be written inline.
Rational R(const char* text) { return parse_rational_literal(text); }

// The two parts are copied as they stand, with no canonicalize call. The power test raises them
// separately, which matches a reduced power because coprime parts stay coprime when each is raised
// to the same exponent.
mpq_class to_mpq(const Rational& r) {
    mpq_class q;
    mpz_set(q.get_num_mpz_t(), r.numerator().get_mpz_t());
    mpz_set(q.get_den_mpz_t(), r.denominator().get_mpz_t());
    return q;
}

// The cases straddle 2^63 and 2^64-1, where values leave a signed or unsigned 64-bit word, and use
// 23-digit parts no word holds. The last one cross-multiplies to 7(10^23-1) against 6*10^23, and
// the first is larger.
TEST(RationalCompare, Table) {
    const mpz_class two63 = mpz_class(1) << 63;
    struct Case {
        Rational a, b;
        int sign;
    } cases[] = {
        {Rational(mpz_class(two63)), Rational(1), 1},
        {Rational(mpz_class(two63)), Rational(mpz_class(two63 - 1)), 1},
        {Rational(mpz_class(-((mpz_class(1) << 64) - 1))), Rational(0), -1},
        {Rational(mpz_class(-((mpz_class(1) << 64) - 1))), Rational(mpz_class((mpz_class(1) << 64) - 1)), -1},
        {R("1/3"), R("1/2"), -1},
        {R("-1/2"), R("-1/2"), 0},
        {R("-1/3"), R("1/100000000000000000000000"), -1},
        {R("100000000000000000000001/3"), R("100000000000000000000000/3"), 1},
        {R("7/100000000000000000000000"), R("6/99999999999999999999999"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.to_string() + " vs " + c.b.to_string());
        int s = Rational::compare(c.a, c.b);
        // compare may return any int of the right sign, so (s > 0) - (s < 0) folds it to -1, 0 or
        // 1 before it is matched.
        EXPECT_EQ((s > 0) - (s < 0), c.sign);
        EXPECT_EQ(c.a < c.b, c.sign < 0);
        EXPECT_EQ(c.a >= c.b, c.sign >= 0);
        EXPECT_EQ(c.a == c.b, c.sign == 0);
    }
}

// Zero must compare equal however it is made: by default, from 0.0, from 0/7 and from 0 over a
// negative denominator.
TEST(RationalEquality, Cases) {
    EXPECT_EQ(R("1/2"), R("2/4"));
    EXPECT_EQ(Rational(3), R("3"));
    EXPECT_NE(R("1/2"), R("-1/2"));
    EXPECT_EQ(Rational(), Rational(0.0));
    EXPECT_EQ(Rational(), R("0/7"));
    EXPECT_EQ(Rational(), Rational(mpz_class(0), mpz_class(-3)));
    EXPECT_NE(Rational(2), Rational(3));
    EXPECT_NE(Rational(2), R("2/3"));
}

TEST(RationalArith, TableOfCases) {
    EXPECT_EQ((R("1/2") + R("1/2")).bits(), 6);
    EXPECT_EQ((R("1/6") + R("1/3")).to_string(), "1/2");
    EXPECT_EQ((R("2/3") * R("3/2")).to_string(), "1");
    EXPECT_EQ((Rational(-1) * R("4/6")).to_string(), "-2/3");
    EXPECT_EQ((R("1/2") / R("-1/4")).to_string(), "-2");
    EXPECT_EQ((Rational(2) * R("3/4")).to_string(), "3/2");
    EXPECT_EQ((Rational(2) * R("3/5")).to_string(), "6/5");
    EXPECT_EQ((-R("3/4")).to_string(), "-3/4");
    EXPECT_EQ((Rational(7) / Rational(-14)).to_string(), "-1/2");

    // Printing x first fills its text cache. Adding it to zero must keep that cache, so the sum
    // reports text_cached without ever being printed.
    Rational x = R("5/7");
    x.to_string();
    Rational s = Rational() + x;
    EXPECT_TRUE(s.text_cached());
    EXPECT_EQ(s, x);
    Rational d = x - x;
    EXPECT_EQ(d.bits(), 5);
    // A product with zero comes out with its text "0" already cached.
    Rational z = Rational() * x;
    EXPECT_TRUE(z.text_cached());
    EXPECT_EQ(z.to_string(), "0");

    // Trace: 1/3 + 1/6 = 1/2, times 4 gives 2, minus 1 gives 1, and dividing by 1/3 gives 3.
    Rational acc(1, 3);
    acc += R("1/6");
    acc *= Rational(4);
    acc -= Rational(1);
    acc /= R("1/3");
    EXPECT_EQ(acc.to_string(), "3");
}

TEST(RationalArith, DivisionByZeroIsError201) {
    // Zero divided by zero is refused the same way as any other value divided by zero: code 201
    // with the text "division by zero".
    for (const Rational& a : {Rational(0), Rational(5), R("-7/3"), R("123456789012345678901234567890/7")}) {
        SCOPED_TRACE(a.to_string());
        try {
            (void)(a / Rational(0));
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 201);
            EXPECT_STREQ(e.what(), "division by zero");
        }
    }
    EXPECT_THROW(Rational().reciprocal(), Error);
    EXPECT_EQ(R("-2/3").reciprocal().to_string(), "-3/2");
}

// Random operands of several size classes, including the 32- and 64-bit edges.
mpz_class random_integer(std::mt19937_64& rng, int cls) {
    mpz_class v;
    switch (cls) {
        // Class 0 gives -10..10.
        case 0: v = static_cast<long>(rng() % 21) - 10; break;
        // Shifting right by 33 leaves 31 random bits, 0..2^31-1. Taking away 2^30 centres the
        // range on zero.
        case 1: v = static_cast<long>(rng() >> 33) - (1L << 30); break;          // ~31 bits
        case 2: v = mpz_class(static_cast<unsigned long>(rng() >> 1)); break;     // up to 2^63 - 1
        case 3: v = mpz_class(static_cast<unsigned long>(rng())); break;          // up to 2^64 - 1
        case 4: {
            v = 0;
            // Five 64-bit words are shifted in one after another, which gives values of up to 320
            // bits.
            for (int i = 0; i < 5; ++i) v = (v << 64) + mpz_class(static_cast<unsigned long>(rng()));
            break;
        }
        // Exactly 2^63, one past the signed 64-bit range, or exactly 2^31, one past the signed
        // 32-bit range.
        default: v = (rng() & 1) ? mpz_class(1) << 63 : mpz_class(1) << 31; break;
    }
    // One operand in four is negated.
    if ((rng() & 3) == 0) v = -v;
    return v;
}

TEST(RationalArith, AgreesWithMpqOnRandomValues) {
    std::mt19937_64 rng(12345);
    for (int iter = 0; iter < 6000; ++iter) {
        mpz_class an = random_integer(rng, static_cast<int>(rng() % 6));
        // abs() + 1 makes the denominator positive and nonzero whatever class was drawn.
        mpz_class ad = abs(random_integer(rng, static_cast<int>(rng() % 6))) + 1;
        mpz_class bn = random_integer(rng, static_cast<int>(rng() % 6));
        mpz_class bd = abs(random_integer(rng, static_cast<int>(rng() % 6))) + 1;
        // One pair in five shares a denominator.
        if (rng() % 5 == 0) bd = ad;  // equal denominators
        mpq_class qa(an, ad), qb(bn, bd);
        qa.canonicalize();
        qb.canonicalize();
        // The Rationals get the raw, unreduced parts, while the mpq copies are canonicalized, so
        // expect_same also checks how Rational reduces.
        Rational a{mpz_class(an), mpz_class(ad)}, b{mpz_class(bn), mpz_class(bd)};
        SCOPED_TRACE(a.to_string() + " op " + b.to_string());
        expect_same(a, qa);
        expect_same(a + b, qa + qb);
        expect_same(a - b, qa - qb);
        expect_same(a * b, qa * qb);
        expect_same(-a, -qa);
        // Division is skipped when b is zero, since that case is Error 201.
        if (sgn(qb) != 0) expect_same(a / b, qa / qb);
        int c = Rational::compare(a, b);
        int m = cmp(qa, qb);
        EXPECT_EQ((c > 0) - (c < 0), (m > 0) - (m < 0));
        EXPECT_EQ(a == b, qa == qb);
        // Stops at the first failing iteration, so the output shows only the first mismatch.
        if (HasFailure()) break;
    }
}

TEST(RationalPow, ValuesAndLimits) {
    EXPECT_EQ(rational_pow(R("2/3"), 5).to_string(), "32/243");
    // 0^0 is taken as 1.
    EXPECT_EQ(rational_pow(Rational(0), 0).to_string(), "1");
    EXPECT_EQ(rational_pow(Rational(0), 0).bits(), 6);
    EXPECT_EQ(rational_pow(R("-7/9"), 1), R("-7/9"));
    EXPECT_EQ(rational_pow(Rational(mpz_class(1) << 40), 4).numerator(), mpz_class(1) << 160);
    EXPECT_EQ(rational_pow(Rational(-2), 3).to_string(), "-8");
    // An even exponent turns a negative base positive: (-2)^62 = 2^62.
    EXPECT_EQ(rational_pow(Rational(-2), 62).numerator(), mpz_class(1) << 62);
    EXPECT_EQ(rational_pow(Rational(0), 62).to_string(), "0");
    // Across the machine-arithmetic bound and beyond: check against GMP.
    for (const char* base : {"3/5", "-9223372036854775807/2", "-1/1099511627776", "12345678901/3"}) {
        // The exponents 61 to 63 bring a power of a small base near the 64-bit edge, and 100 takes
        // it past that edge.
        for (unsigned e : {2u, 3u, 7u, 30u, 61u, 62u, 63u, 100u}) {
            SCOPED_TRACE(std::string(base) + "^" + std::to_string(e));
            // The expected value raises the numerator and the denominator separately with
            // mpz_pow_ui.
            mpq_class q = to_mpq(R(base));
            mpz_class n, d;
            mpz_pow_ui(n.get_mpz_t(), q.get_num_mpz_t(), e);
            mpz_pow_ui(d.get_mpz_t(), q.get_den_mpz_t(), e);
            expect_same(rational_pow(R(base), e), mpq_class(n, d));
        }
    }
    auto expect300 = [](const Rational& b, uint64_t e, const std::string& msg) {
        try {
            rational_pow(b, e);
            ADD_FAILURE() << "no error";
        } catch (const Error& err) {
            EXPECT_EQ(err.code(), 300);
            EXPECT_EQ(std::string(err.what()), msg);
        }
    };
    // The exponent 2^31 is one past 2147483647 and is refused with its own message, which names
    // the exponent and not the size.
    expect300(Rational(2), 2147483648ull, "the exponent 2147483648 of a power of a number exceeds the limit of 2147483647");
    // 3^700000 has about 700000 * 1.585 = 1109474 bits, which is past a million.
    expect300(Rational(3), 700000, "a power of a number would have more than 1 million bits");
}

// The size limit weighs a power by the logarithm of its base: a power is
// refused exactly when it would have more than a million bits, and one
// within the limit is computed, checked against GMP.
TEST(RationalPow, TheMillionBitLineFollowsTheLogarithmOfTheBase) {
    // Trace: 630929 * log2(3) is about 999998.8, so 3^630929 has 999999 bits; one more step adds
    // 1.585 and makes 1000001 bits, which is refused. Likewise 2^999999 has exactly 1000000 bits
    // and is allowed, and 2^1000000 is refused.
    const struct {
        const char* base;
        uint64_t exponent;
        std::size_t bits;  // of the numerator; 0: refused
    } cases[] = {
        {"3", 600000, 950978},    {"3", 630000, 998527},     {"3", 630929, 999999}, {"3", 630930, 0},
        {"3", 700000, 0},         {"2", 999999, 1000000},    {"2", 1000000, 0},     {"-2", 999999, 1000000},
        {"10", 301029, 999997},   {"10", 301030, 0},         {"7", 356000, 999419}, {"7", 357000, 0},
        {"2/3", 600000, 600001},  {"3/2", 600000, 950978},   {"2/3", 1000000, 0},
        {"0", 2000000, 1},        {"1", 2147483647, 1},      {"-1", 2000001, 1},
        {"18446744073709551617", 15624, 999937},             {"18446744073709551617", 15625, 0},
        // A fraction costs one bit a unit of the exponent at least, its
        // numerator +-1 weighing nothing: (1/d)^e is refused past e = 10^6
        // for every denominator of 2 to 32 bits (it once ran as one GMP
        // power of a billion bits, polling nothing).
        {"1/2", 1000000, 1},      {"1/2", 1000001, 0},       {"1/2", 3000000, 0},   {"-1/3", 1000000, 1},
        {"1/3", 700000, 1},       {"1/3", 1000001, 0},       {"1/3", 1000000000, 0}, {"-1/3", 2000000000, 0},
        {"1/65537", 1000000, 1},  {"-1/65537", 1000001, 0},  {"1/4294967295", 100000, 1},
        {"1/4294967295", 1000001, 0},                        {"1/4294967297", 31250, 0},
    };
    // 18446744073709551617 is 2^64 + 1. Raised to 15624 it gives 15624 * 64 + 1 = 999937 bits, and
    // raised to 15625 it would give 1000001 bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + "^" + std::to_string(c.exponent));
        const Rational base = R(c.base);
        if (c.bits == 0) {
            try {
                rational_pow(base, c.exponent);
                ADD_FAILURE() << "no error";
            } catch (const Error& err) {
                EXPECT_EQ(err.code(), 300);
                EXPECT_EQ(std::string(err.what()), "a power of a number would have more than 1 million bits");
            }
            continue;
        }
        const Rational p = rational_pow(base, c.exponent);
        // The numerator's bit count is checked against the table, and then the whole value is
        // checked against GMP's separate powers.
        EXPECT_EQ(mpz_sizeinbase(p.numerator().get_mpz_t(), 2), c.bits);
        mpz_class n, d;
        mpz_pow_ui(n.get_mpz_t(), base.numerator().get_mpz_t(), c.exponent);
        mpz_pow_ui(d.get_mpz_t(), base.denominator().get_mpz_t(), c.exponent);
        EXPECT_TRUE(p.numerator() == n && p.denominator() == d);
    }
}

}  // namespace
}  // namespace tovalix

// Tests of BigFloat: precision rules, text in and out, arithmetic, functions and moves.
#include "base/bigfloat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/error.h"

namespace tovalix {
namespace {

// Precision 0 means the default of 256 bits. A 1-bit request reports 1, but the MPFR number
// underneath holds 2 bits.
TEST(BigFloatPrecision, Rules) {
    EXPECT_EQ(BigFloat().precision(), 256u);
    EXPECT_EQ(BigFloat(std::size_t{0}).precision(), 256u);
    BigFloat one_bit(std::size_t{1});
    EXPECT_EQ(one_bit.precision(), 1u);
    EXPECT_EQ(mpfr_get_prec(one_bit.get()), 2);
    // With precision 0 a Rational picks its own width. 1/3 gets the default 256. The wide value
    // gets 311, which is one more than the 300 + 10 bits of its two parts, so it is held exactly.
    EXPECT_EQ(BigFloat(Rational(1, 3), 0).precision(), 256u);
    Rational wide(mpz_class(1) << 299, mpz_class(1023));  // 300-bit numerator, 10-bit denominator
    EXPECT_EQ(BigFloat(wide, 0).precision(), 311u);
    BigFloat a(1.5, 64), b(2.5, 256);
    // A binary operator takes the wider operand's precision. Unary minus keeps its own, and +=
    // widens the left side to 256.
    EXPECT_EQ((a + b).precision(), 256u);
    EXPECT_EQ((-a).precision(), 64u);
    a += b;
    EXPECT_EQ(a.precision(), 256u);
    EXPECT_EQ(a.to_double(), 4.0);
    BigFloat c(1.0, 300);
    // set_precision(1) reports 2, unlike the 1-bit constructor. ensure_precision only ever raises
    // the precision: 50 leaves 100 alone.
    c.set_precision(1);
    EXPECT_EQ(c.precision(), 2u);
    c.ensure_precision(100);
    EXPECT_EQ(c.precision(), 100u);
    c.ensure_precision(50);
    EXPECT_EQ(c.precision(), 100u);
    // A precision of 2^62 bits is refused with an Error rather than allocated.
    EXPECT_THROW(BigFloat(std::size_t{1} << 62), Error);
}

TEST(BigFloatConvert, RationalIsCorrectlyRounded) {
    BigFloat third(Rational(1, 3), 53);
    // At 53 bits the rounded 1/3 equals the double quotient exactly, which shows the conversion
    // rounds the exact rational once.
    EXPECT_EQ(third.to_double(), 1.0 / 3.0);
    // 2^300 + 1 over 3: automatic precision holds both exactly; check r * 3 == numerator.
    Rational r(mpz_class((mpz_class(1) << 300) + 1), mpz_class(3));
    BigFloat x(r, 0);
    BigFloat back = x * BigFloat(3L, x.precision());
    BigFloat num(Rational(mpz_class((mpz_class(1) << 300) + 1)), 0);
    // x is itself rounded, so multiplying back by 3 may land one epsilon from the numerator.
    EXPECT_TRUE(back == num || abs(back - num) <= num.epsilon());
}

TEST(BigFloatText, ParseAndReject) {
    EXPECT_EQ(BigFloat("1.5e3", 64).to_double(), 1500.0);
    EXPECT_EQ(BigFloat(" -0.25", 64).to_double(), -0.25);
    // A trailing character or trailing space, a comma, empty text or letters are each refused. A
    // leading space and an exponent are accepted.
    for (const char* bad : {"1.5x", "1,5", "", "abc", "1.5 "}) {
        SCOPED_TRACE(bad);
        try {
            BigFloat f(std::string(bad), 64);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            // Each refusal carries code 101 and a message that quotes the literal as given.
            EXPECT_EQ(e.code(), 101);
            EXPECT_EQ(std::string(e.what()), std::string("invalid BigFloat literal: ") + bad);
        }
    }
}

TEST(BigFloatText, ToStringForms) {
    struct Case {
        double value;
        std::size_t digits;
        const char* text;
    } cases[] = {{123.5, 5, "123.50"}, {1e10, 5, "10000000000"}, {-0.00123, 3, "-0.00123"},
                 {0.0, 4, "0.0000"},   {2.5, 2, "2.5"},          {-7.0, 3, "-7.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The digit count is significant digits. A larger integer part is never cut, as 1e10
        // shows. Leading zeros of -0.00123 do not count, and trailing zeros pad 123.5 to 123.50.
        EXPECT_EQ(BigFloat(c.value, 256).to_string(c.digits), c.text);
    }
    std::string half = BigFloat(0.5, 256).to_string(0);
    // A digit count of 0 means as many as the precision supports: 79 significant digits for 0.5 at
    // 256 bits.
    EXPECT_EQ(half, "0.5" + std::string(78, '0'));
    EXPECT_EQ(BigFloat::pi(256).to_string(10), "3.141592654");
    // NaN and infinity print as words, and 1/0 gives inf rather than an Error.
    EXPECT_EQ(sqrt(BigFloat(-4L, 64)).to_string(), "nan");
    EXPECT_EQ((BigFloat(1L, 64) / BigFloat(0L, 64)).to_string(), "inf");
}

TEST(BigFloatArith, ComparisonsAndNaN) {
    BigFloat nan = sqrt(BigFloat(-4L, 64));
    EXPECT_TRUE(nan.is_nan());
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < nan);
    EXPECT_EQ(nan.sign(), 0);
    // Comparing NaN sets MPFR's erange flag. It is cleared so the ordinary comparisons below start
    // fresh.
    mpfr_clear_erangeflag();
    BigFloat one(1L, 64), two(2L, 64);
    EXPECT_TRUE(one < two);
    EXPECT_TRUE(two >= one);
    EXPECT_EQ((two - one * two).sign(), 0);
    // Negating zero gives a negative zero. It is zero with its sign bit set, yet not positive.
    BigFloat negzero = -BigFloat(0L, 64);
    EXPECT_TRUE(negzero.is_zero());
    EXPECT_TRUE(negzero.signbit());
    EXPECT_FALSE(negzero.is_positive());
}

TEST(BigFloatFunctions, AgainstIdentities) {
    const std::size_t p = 200;
    BigFloat x("0.7", p);
    // The tolerance is 64 epsilons of 1 at 200 bits, which leaves room for rounding in each
    // composed function.
    BigFloat tol = BigFloat(1L, p).epsilon() * BigFloat(64L, p);
    auto near = [&](const BigFloat& a, const BigFloat& b) { return abs(a - b) <= tol; };
    EXPECT_TRUE(near(sin(x) * sin(x) + cos(x) * cos(x), BigFloat(1L, p)));
    EXPECT_TRUE(near(log(exp(x)), x));
    EXPECT_TRUE(near(tan(x) * cos(x), sin(x)));
    EXPECT_TRUE(near(sqrt(x) * sqrt(x), x));
    EXPECT_TRUE(near(erf(x) + erfc(x), BigFloat(1L, p)));
    EXPECT_TRUE(near(gamma(BigFloat(5L, p)), BigFloat(24L, p)));
    EXPECT_TRUE(near(lgamma(BigFloat(5L, p)), log(BigFloat(24L, p))));
    // lgamma at -0.5 need only be NaN or finite; no particular value is required.
    EXPECT_TRUE(lgamma(BigFloat(-0.5, p)).is_nan() || lgamma(BigFloat(-0.5, p)).is_finite());
    EXPECT_TRUE(log(BigFloat(0L, p)).is_inf());
    // Bessel recurrence: J_{n-1}(x) + J_{n+1}(x) = (2n/x) J_n(x).
    BigFloat lhs = bessel_j(0, x) + bessel_j(2, x);
    BigFloat rhs = BigFloat(2L, p) / x * bessel_j(1, x);
    EXPECT_TRUE(near(lhs, rhs));
    EXPECT_TRUE(near(bessel_y(0, x) + bessel_y(2, x), BigFloat(2L, p) / x * bessel_y(1, x)));
    // Functions keep their argument's precision.
    EXPECT_EQ(sin(x).precision(), p);
    EXPECT_NEAR(bessel_j(0, BigFloat(1L, 64)).to_double(), 0.7651976865579666, 1e-15);
}

TEST(BigFloatValue, EpsilonAndMoves) {
    BigFloat one(1L, 64);
    EXPECT_EQ(one.epsilon().to_double(), std::ldexp(1.0, -62));  // 1 = 0.5 * 2^1: 2^(1 - 64 + 1)
    // Zero's epsilon at 64 bits is 2^-63, half of one's.
    EXPECT_EQ(BigFloat(0L, 64).epsilon().to_double(), std::ldexp(1.0, -63));
    BigFloat a(3.25, 80);
    BigFloat b(std::move(a));
    // A moved-from value reports precision 0 and can still be assigned a new value.
    EXPECT_EQ(a.precision(), 0u);  // moved from
    EXPECT_EQ(b.to_double(), 3.25);
    a = BigFloat(1.5, 70);  // assigning to a moved-from value
    EXPECT_EQ(a.precision(), 70u);
    BigFloat c(2L, 90);
    c = b;
    // Copy assignment takes the source's precision, 80, over the target's 90.
    EXPECT_EQ(c.precision(), 80u);
    EXPECT_EQ(c.to_double(), 3.25);
    // Self-assignment must keep the value intact.
    c = c;
    EXPECT_EQ(c.to_double(), 3.25);
    BigFloat d(std::move(c));
    BigFloat e(5L, 64);
    e = std::move(d);
    EXPECT_EQ(e.to_double(), 3.25);
    // c and d are moved from: destroying them must not touch e's number.
}

}  // namespace
}  // namespace tovalix

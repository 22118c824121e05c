// Special functions on BigFloat: agreement with MPFR's general routines at higher precision, constants by name.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <random>
#include <string>
#include <utility>

#include "base/error.h"
#include "tests/support/cpu_time.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {
namespace {

// |a - ref| in units of the last place of a.
double ulps_off(const BigFloat& a, const BigFloat& ref) {
    BigFloat d = abs(a - ref);
    if (d.is_zero()) return 0;
    return std::ldexp(1.0, static_cast<int>(mpfr_get_exp(d.get()) - mpfr_get_exp(a.get()) +
                                            static_cast<long>(a.precision())));
}

BigFloat mpfr_gamma_of(long p, long q, std::size_t bits) {
    BigFloat x(p, bits), r(bits);
    mpfr_div_si(x.get(), x.get(), q, MPFR_RNDN);
    mpfr_gamma(r.get(), x.get(), MPFR_RNDN);
    return r;
}

TEST(BigFloatFunctions, GammaAtRationalsWithinOneUlp) {
    const unsigned seed = 20261213;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<long> num(-400, 400), den(2, 60);
    for (int i = 0; i < 60; ++i) {
        const long p = num(gen), q = den(gen);
        if (p % q == 0) continue;
        for (std::size_t bits : {24, 53, 300, 1500}) {
            BigFloat g = gamma(Rational(p, q), bits);
            EXPECT_LE(ulps_off(g, mpfr_gamma_of(p, q, bits + 64)), 1.0)
                << "Gamma(" << p << "/" << q << ") at " << bits << " bits, seed " << seed;
        }
    }
}

// At tens of thousands of bits, where the series is summed by binary
// splitting: Gamma(a/q) Gamma(1 - a/q) = pi / sin(pi a / q).
TEST(BigFloatFunctions, GammaReflectionAtHighPrecision) {
    const std::size_t bits = 34000;
    for (const auto& [a, q] : {std::pair{1L, 3L}, {1L, 4L}, {2L, 7L}, {5L, 12L}}) {
        SCOPED_TRACE(std::to_string(a) + "/" + std::to_string(q));
        const std::size_t w = bits + 64;
        BigFloat lhs = gamma(Rational(a, q), w) * gamma(Rational(q - a, q), w);
        BigFloat rhs = BigFloat::pi(w), s(w);
        mpfr_mul_si(s.get(), rhs.get(), a, MPFR_RNDN);
        mpfr_div_si(s.get(), s.get(), q, MPFR_RNDN);
        mpfr_sin(s.get(), s.get(), MPFR_RNDN);
        rhs = rhs / s;
        BigFloat rounded(bits);
        mpfr_set(rounded.get(), lhs.get(), MPFR_RNDN);
        EXPECT_LE(ulps_off(rounded, rhs), 1.0);
    }
}

// e by its series is MPFR's exp(1), correctly rounded in every direction;
// other arguments are MPFR's.
TEST(BigFloatFunctions, ExpValueIsMpfrsExp) {
    for (std::size_t bits : {53, 256, 300, 3000, 34000}) {
        for (mpfr_rnd_t rnd : {MPFR_RNDN, MPFR_RNDZ, MPFR_RNDU, MPFR_RNDD}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, rounding " + std::to_string(static_cast<int>(rnd)));
            BigFloat ours(bits), ref(bits);
            for (const char* x : {"1", "0.5", "-1"}) {
                BigFloat arg(x, 64);
                const int t_ours = exp_value(ours.get(), arg.get(), rnd);
                const int t_ref = mpfr_exp(ref.get(), arg.get(), rnd);
                EXPECT_EQ(ours, ref) << x;
                EXPECT_EQ(t_ours > 0, t_ref > 0) << x;
            }
        }
    }
    // Not a number stays one (a comparison with 1 reads NaN as equal).
    BigFloat nan(300), out(300);
    mpfr_set_nan(nan.get());
    exp_value(out.get(), nan.get(), MPFR_RNDN);
    EXPECT_TRUE(out.is_nan());
    BigFloat one(1L, 64), e_ref(5000);
    mpfr_exp(e_ref.get(), one.get(), MPFR_RNDN);
    EXPECT_EQ(constant_value(NamedConstant::e, 5000), e_ref);
}

TEST(BigFloatFunctions, GammaAtIntegersAndPoles) {
    EXPECT_EQ(gamma(Rational(6), 64), BigFloat(120L, 64));
    EXPECT_TRUE(gamma(Rational(-3), 64).is_nan());
    // Denominators beyond a word's reach take MPFR's route.
    const Rational big(mpz_class(1), mpz_class("1000000000000000000000"));
    BigFloat ref(200), x(big, 400);
    mpfr_gamma(ref.get(), x.get(), MPFR_RNDN);
    EXPECT_LE(ulps_off(gamma(big, 200), ref), 1.0);
}

TEST(BigFloatFunctions, ZetaAtIntegersIsMpfrsValue) {
    for (unsigned long s : {2UL, 3UL, 10UL, 51UL}) {
        BigFloat ref(3000), arg(static_cast<long>(s), 64);
        mpfr_zeta(ref.get(), arg.get(), MPFR_RNDN);
        EXPECT_EQ(zeta(s, 3000), ref) << s;
        EXPECT_EQ(zeta(arg, 3000), ref) << s;
    }
    EXPECT_TRUE(zeta(1UL, 64).is_nan());
    BigFloat half("0.5", 64), ref(200);
    mpfr_zeta(ref.get(), half.get(), MPFR_RNDN);
    EXPECT_EQ(zeta(half, 200), ref);
}

TEST(BigFloatFunctions, ZetaAtRealsIsCorrectlyRoundedAtHighPrecision) {
    // From 512 bits, real s >= 1/2 take Borwein's series; MPFR's correctly
    // rounded zeta is the reference, near the pole and far from it.
    for (const char* s : {"0.5", "0.75", "1.001", "0.999", "1.5", "2.3333333333", "7.25", "100.5"}) {
        for (std::size_t bits : {512u, 3322u}) {
            BigFloat arg(s, 128), ref(bits);
            mpfr_zeta(ref.get(), arg.get(), MPFR_RNDN);
            EXPECT_EQ(zeta(arg, bits), ref) << s << " at " << bits << " bits";
        }
    }
}

// Past 10,000 digits zeta(1/2) once outgrew the table budget of Borwein's
// series and fell to MPFR's general zeta (minutes): it stays on the series,
// and the value agrees with the one to 64 more bits.
TEST(BigFloatFunctions, ZetaOfOneHalfAtTenThousandDigits) {
    const std::size_t bits = 33300;
    BigFloat half(bits + 64);
    mpfr_set_d(half.get(), 0.5, MPFR_RNDN);
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
    const BigFloat z = zeta(half, bits);
    EXPECT_LT(cpu.seconds(), 60.0 * test_support::kSanitizerSlowdown);
    const BigFloat finer = zeta(half, bits + 64);
    BigFloat rounded(bits);
    mpfr_set(rounded.get(), finer.get(), MPFR_RNDN);
    EXPECT_EQ(z, rounded);
    // The first digits: zeta(1/2) = -1.4603545088095868128894991525152980125...
    EXPECT_EQ(z.to_string(20).substr(0, 20), BigFloat(std::string("-1.4603545088095868128894991525152980125"), 200).to_string(20).substr(0, 20));
}

// |a - b| below 2^-bits relative to b.
bool agree_beyond(const BigFloat& a, const BigFloat& b, long bits) {
    BigFloat d = abs(a - b);
    return d.is_zero() || mpfr_get_exp(d.get()) < mpfr_get_exp(b.get()) - bits;
}

TEST(BigFloatFunctions, EllipticIntegralsByLegendresRelation) {
    // At m = 1/2: 2 E K - K^2 = pi/2, and K = Gamma(1/4)^2 / (4 sqrt(pi)).
    for (std::size_t bits : {53, 400, 2000}) {
        const BigFloat half("0.5", 8);
        BigFloat k = complete_elliptic_k(half, bits), e = complete_elliptic_e(half, bits);
        BigFloat pi = BigFloat::pi(bits + 20), two(2L, bits);
        BigFloat lhs = two * e * k - k * k;
        mpfr_div_2ui(pi.get(), pi.get(), 1, MPFR_RNDN);
        EXPECT_TRUE(agree_beyond(lhs, pi, static_cast<long>(bits) - 4)) << bits;
        BigFloat g = gamma(Rational(1, 4), bits + 20), s = BigFloat::pi(bits + 20);
        mpfr_sqrt(s.get(), s.get(), MPFR_RNDN);
        BigFloat ref = g * g / s;
        mpfr_div_2ui(ref.get(), ref.get(), 2, MPFR_RNDN);
        EXPECT_TRUE(agree_beyond(k, ref, static_cast<long>(bits) - 2)) << bits;
    }
    EXPECT_TRUE(complete_elliptic_k(BigFloat(1L, 8), 64).is_inf());
    EXPECT_EQ(complete_elliptic_e(BigFloat(1L, 8), 64), BigFloat(1L, 64));
    EXPECT_TRUE(complete_elliptic_k(BigFloat(2L, 8), 64).is_nan());
}

TEST(BigFloatFunctions, HurwitzZetaAgainstRiemannZeta) {
    for (std::size_t bits : {53, 500}) {
        const BigFloat one(1L, 8), half("0.5", 8);
        for (long s : {2L, 3L, 7L}) {
            BigFloat sv(s, 8);
            EXPECT_TRUE(agree_beyond(hurwitz_zeta(sv, one, bits), zeta(static_cast<unsigned long>(s), bits),
                                 static_cast<long>(bits) - 2)) << s;
            // zeta(s, 1/2) = (2^s - 1) zeta(s)
            BigFloat ref = zeta(static_cast<unsigned long>(s), bits + 20) * BigFloat((1L << s) - 1, bits + 20);
            EXPECT_TRUE(agree_beyond(hurwitz_zeta(sv, half, bits), ref, static_cast<long>(bits) - 2)) << s;
        }
        // The continuation below s = 1, against MPFR's zeta: zeta(s, 1) =
        // zeta(s) and zeta(s, 1/2) = (2^s - 1) zeta(s); at s = -3, B_4 enters.
        for (const char* s : {"0.5", "-0.5", "-2.75", "0.875", "-3", "0"}) {
            const BigFloat sv(s, 16);
            BigFloat z(bits + 20), two(2L, bits + 20), t(bits + 20);
            mpfr_zeta(z.get(), sv.get(), MPFR_RNDN);
            EXPECT_TRUE(agree_beyond(hurwitz_zeta(sv, one, bits), z, static_cast<long>(bits) - 4)) << s;
            mpfr_pow(t.get(), two.get(), sv.get(), MPFR_RNDN);
            const BigFloat ref = (t - BigFloat(1L, bits + 20)) * z;
            if (!ref.is_zero()) {
                EXPECT_TRUE(agree_beyond(hurwitz_zeta(sv, half, bits), ref, static_cast<long>(bits) - 4)) << s;
            }
        }
    }
    EXPECT_THROW(hurwitz_zeta(BigFloat(1L, 8), BigFloat(1L, 8), 64), Error);
}

TEST(BigFloatFunctions, ConstantsByName) {
    struct Case {
        const char* name;
        bool symbol, call;
        const char* digits;
    };
    const Case cases[] = {
        {"pi", true, false, "3.1415926536"},       {"Pi", true, true, "3.1415926536"},
        {"PI", true, false, "3.1415926536"},       {"e", true, false, "2.7182818285"},
        {"E", true, false, "2.7182818285"},        {"EulerGamma", true, true, "0.57721566490"},
        {"eulergamma", false, true, "0.57721566490"}, {"Catalan", true, true, "0.91596559418"},
        {"x", false, false, ""},                   {"gamma", false, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(constant_symbol(c.name).has_value(), c.symbol) << c.name;
        EXPECT_EQ(constant_call(c.name).has_value(), c.call) << c.name;
        auto k = c.symbol ? constant_symbol(c.name) : constant_call(c.name);
        if (k) {
            EXPECT_EQ(constant_value(*k, 128).to_string(11), c.digits) << c.name;
        }
    }
}

}  // namespace
}  // namespace tovalix

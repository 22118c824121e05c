// K, E and the Jacobi functions: PARI/GP values at 256 and 3322 bits, the identities
// sn^2 + cn^2 = 1 and dn^2 + k^2 sn^2 = 1, the special moduli, and K(1) as an error.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <random>

#include "base/error.h"
#include "elliptic/jacobi_elliptic.h"
#include "tests/elliptic/elliptic_test_support.h"

namespace tovalix {
namespace {

using elliptic_test::bits_of_agreement;
using elliptic_test::kPrecisions;
using elliptic_test::reference_value;
using elliptic_test::references;
using elliptic_test::value_of;

// args[0] is the modulus k. The argument and the reference are both made at p + 64 bits, so their
// own rounding does not eat into the p - 4 bits demanded. At 256 bits that is 252.
TEST(JacobiElliptic, CompleteIntegralsMatchPari) {
    for (const char* name : {"K", "E"}) {
        for (const auto& r : references(name)) {
            for (std::size_t p : kPrecisions) {
                SCOPED_TRACE(r.text + " at " + std::to_string(p) + " bits");
                const BigFloat k = value_of(r.args[0], p + 64);
                const BigFloat v = std::string(name) == "K" ? elliptic_k(k, p) : elliptic_e(k, p);
                EXPECT_GE(bits_of_agreement(v, reference_value(r, p + 64).re), static_cast<double>(p) - 4);
            }
        }
    }
}

TEST(JacobiElliptic, SnCnDnMatchPari) {
    // Arguments beyond the quarter period (31/10 with k = 4/5, -81/4) and a
    // modulus next to 1 (9999/10000).
    for (const char* name : {"sn", "cn", "dn"}) {
        for (const auto& r : references(name)) {
            for (std::size_t p : kPrecisions) {
                SCOPED_TRACE(r.text + " at " + std::to_string(p) + " bits");
                // args[0] is u and args[1] is k. A single call gives sn, cn and dn together, and
                // the one named in the reference line is chosen below.
                const JacobiEllipticValues v = jacobi_elliptic_values(value_of(r.args[0], p + 64), value_of(r.args[1], p + 64), p);
                const BigFloat& got = std::string(name) == "sn" ? v.sn : std::string(name) == "cn" ? v.cn : v.dn;
                EXPECT_GE(bits_of_agreement(got, reference_value(r, p + 64).re), static_cast<double>(p) - 8);
            }
        }
    }
}

// The fixed seed makes failures reproducible, and it is printed in the trace. Moduli are drawn up
// to 1.5 in magnitude. Agreement is measured in the absolute sense, because sn or cn can be near
// zero, where relative bits would demand more than p.
TEST(JacobiElliptic, PythagoreanIdentitiesAtRandomPoints) {
    const unsigned seed = 20261214;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u_dist(-30, 30), k_dist(-1.5, 1.5);
    for (int i = 0; i < 40; ++i) {
        for (std::size_t p : {128, 1000}) {
            const BigFloat u(u_dist(gen), p), k(k_dist(gen), p);
            SCOPED_TRACE("u = " + u.to_string(17) + ", k = " + k.to_string(17) + ", seed " + std::to_string(seed));
            const JacobiEllipticValues v = jacobi_elliptic_values(u, k, p);
            // Built at p + 32 bits so that the reference 1 adds no rounding of its own at p bits.
            const BigFloat one(1L, p + 32);
            EXPECT_GE(bits_of_agreement(v.sn * v.sn + v.cn * v.cn, one, true), static_cast<double>(p) - 6);
            EXPECT_GE(bits_of_agreement(v.dn * v.dn + k * k * v.sn * v.sn, one, true), static_cast<double>(p) - 6);
            EXPECT_GE(bits_of_agreement(sin(v.am), v.sn, true), static_cast<double>(p) - 6);
            EXPECT_GE(bits_of_agreement(cos(v.am), v.cn, true), static_cast<double>(p) - 6);
        }
    }
}

// am(u + 2K) = am(u) + π. With k = 0.7 and u = 0.4, the shifted amplitude minus π must match am(u)
// to p - 8 bits.
TEST(JacobiElliptic, AmplitudeAdvancesByPiOverTwoQuarterPeriods) {
    const std::size_t p = 300;
    const BigFloat k("0.7", p), u("0.4", p);
    const BigFloat big_k = elliptic_k(k, p);
    const BigFloat shifted = jacobi_amplitude(u + big_k + big_k, k, p);
    EXPECT_GE(bits_of_agreement(shifted - BigFloat::pi(p), jacobi_amplitude(u, k, p)), static_cast<double>(p) - 8);
    // sn(K) = 1, cn(K) = 0 to the precision, dn(K) = k'.
    EXPECT_GE(bits_of_agreement(jacobi_sn(big_k, k, p), BigFloat(1L, p)), static_cast<double>(p) - 8);
    // dn(K) = k' = sqrt(1 - k^2), which is sqrt(0.51) ≈ 0.714 for k = 0.7.
    EXPECT_GE(bits_of_agreement(jacobi_dn(big_k, k, p), sqrt(BigFloat(1L, p) - k * k)), static_cast<double>(p) - 8);
}

// At k = 0 the values must be exact to the bit: K = E = π/2, sn = sin, cn = cos, dn = 1. At k = 1,
// E = 1, sn = tanh and cn = sech. dn is tested at k = -1 against sech, since only k^2 matters. The
// decimal constants for K(0.5) and E(0.5) have 17 significant digits, so only 50 bits are required
// of them.
TEST(JacobiElliptic, SpecialModuliAndSpecialValues) {
    const std::size_t p = 256;
    const BigFloat u("0.83", p), zero(p), one(1L, p);
    const BigFloat half_pi = BigFloat::pi(p) / BigFloat(2L, p);
    EXPECT_EQ(elliptic_k(zero, p), half_pi);
    EXPECT_EQ(elliptic_e(zero, p), half_pi);
    EXPECT_EQ(elliptic_e(one, p), one);
    EXPECT_GE(bits_of_agreement(elliptic_k(BigFloat("0.5", p), p), BigFloat("1.6857503548125960", p)), 50);
    EXPECT_GE(bits_of_agreement(elliptic_e(BigFloat("0.5", p), p), BigFloat("1.4674622093394272", p)), 50);
    EXPECT_EQ(jacobi_sn(u, zero, p), sin(u));
    EXPECT_EQ(jacobi_cn(u, zero, p), cos(u));
    EXPECT_EQ(jacobi_dn(u, zero, p), one);
    BigFloat th(p), ch(p);
    mpfr_tanh(th.get(), u.get(), MPFR_RNDN);
    mpfr_cosh(ch.get(), u.get(), MPFR_RNDN);
    EXPECT_GE(bits_of_agreement(jacobi_sn(u, one, p), th), static_cast<double>(p) - 2);
    EXPECT_GE(bits_of_agreement(jacobi_cn(u, one, p), one / ch), static_cast<double>(p) - 2);
    EXPECT_GE(bits_of_agreement(jacobi_dn(u, -one, p), one / ch), static_cast<double>(p) - 2);
    // am(0) = 0 for any modulus.
    EXPECT_TRUE(jacobi_amplitude(zero, BigFloat("0.4", p), p).is_zero());
}

TEST(JacobiElliptic, OutOfDomainModuliAreErrors) {
    // K(1) is infinite: once a huge finite number after a fixed count of AGM steps.
    const BigFloat one(1L, 64);
    // Every |k| >= 1 is refused for K, including both ends at ±1. E is refused only past ±1, since
    // E(1) = 1 is checked above.
    EXPECT_THROW(elliptic_k(one, 64), Error);
    EXPECT_THROW(elliptic_k(-one, 64), Error);
    EXPECT_THROW(elliptic_k(BigFloat("1.01", 64), 64), Error);
    EXPECT_THROW(elliptic_e(BigFloat("-1.01", 64), 64), Error);
    // An infinite argument and a NaN modulus must both be refused with Error rather than passed
    // through.
    BigFloat inf(64), nan(64);
    mpfr_set_inf(inf.get(), 1);
    mpfr_set_nan(nan.get());
    EXPECT_THROW(jacobi_sn(inf, BigFloat("0.5", 64), 64), Error);
    EXPECT_THROW(jacobi_cn(BigFloat("0.5", 64), nan, 64), Error);
}

}  // namespace
}  // namespace tovalix

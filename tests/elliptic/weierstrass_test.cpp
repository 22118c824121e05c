// ℘, ζ, σ and the lattice invariants: PARI/GP values at 256 and 3322 bits, the differential
// equation of ℘ and the addition theorems of ζ and σ at random points, the degenerate
// invariants and the refusals.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <random>

#include "base/error.h"
#include "elliptic/weierstrass.h"
#include "tests/elliptic/elliptic_test_support.h"

namespace tovalix {
namespace {

using elliptic_test::bits_of_agreement;
using elliptic_test::complex_of;
using elliptic_test::kPrecisions;
using elliptic_test::reference_value;
using elliptic_test::references;
using C = ComplexBigFloat;

C c_sub(const C& a, const C& b) { return complex_sub(a, b); }
C c_mul(const C& a, const C& b) { return complex_mul(a, b); }
C c_int(long n, std::size_t p) { return complex_real(BigFloat(n, p)); }

TEST(Weierstrass, FunctionsOfInvariantsMatchPari) {
    // (2, 3) has g2^3 < 27 g3^2 (one real root); 57/10 lies beyond the real
    // period; 2/5 is where a three-term Laurent series is off by 3e-6.
    for (const char* name : {"wp", "wzeta", "wsigma"}) {
        const auto refs = references(name);
        ASSERT_FALSE(refs.empty());
        for (const auto& r : refs) {
            for (std::size_t p : kPrecisions) {
                SCOPED_TRACE(r.text + " at " + std::to_string(p) + " bits");
                // The inputs carry 64 bits more than the target precision, so rounding of the
                // arguments cannot account for a missing bit in the result.
                const std::size_t in = p + 64;  // the arguments as exactly as the reference has them
                const C g2 = complex_of(r.args[0], Rational(0), in), g3 = complex_of(r.args[1], Rational(0), in);
                const C z = complex_of(r.args[2], r.args[3], in);
                const std::string n = name;
                const C v = n == "wp" ? weierstrass_p(z, g2, g3, p)
                            : n == "wzeta" ? weierstrass_zeta(z, g2, g3, p)
                                           : weierstrass_sigma(z, g2, g3, p);
                // Ten bits of slack are allowed against a reference that is itself evaluated 64
                // bits beyond the target.
                EXPECT_GE(bits_of_agreement(v, reference_value(r, p + 64)), static_cast<double>(p) - 10);
            }
        }
    }
}

TEST(Weierstrass, RealFormsAgreeWithTheComplexOnes) {
    const std::size_t p = 256;
    const BigFloat z("0.7", p), g2(2L, p), g3(3L, p);
    const C v = weierstrass_p(complex_real(z), complex_real(g2), complex_real(g3), p);
    // Exact equality is required: the real-argument form must return the same value as the real
    // part of the complex evaluation.
    EXPECT_EQ(weierstrass_p(z, g2, g3, p), v.re);
    // With g3 = 0, the Laurent series gives 1/z^2 + g2 z^2/20 + g2^2 z^6/1200. At z = 0.1 and g2 =
    // 4, that is 100 + 0.002 + 0.0000000133. Only 35 bits are asked for because the decimal
    // reference is truncated.
    EXPECT_GE(bits_of_agreement(weierstrass_p(BigFloat("0.1", p), BigFloat(4L, p), BigFloat(p), p),
                                BigFloat("100.0020000133", p)),
              35);
}

TEST(Weierstrass, LatticeInvariantsMatchPari) {
    // [3/2, -7/10 + i/20] is far from reduced; PARI's g3 of the square lattice is 0.
    for (const char* name : {"g2", "g3"}) {
        for (const auto& r : references(name)) {
            for (std::size_t p : kPrecisions) {
                SCOPED_TRACE(r.text + " at " + std::to_string(p) + " bits");
                // The two periods are given as four rationals and converted 64 bits beyond the
                // target precision.
                const auto inv = lattice_invariants(complex_of(r.args[0], r.args[1], p + 64), complex_of(r.args[2], r.args[3], p + 64), p);
                const C& v = std::string(name) == "g2" ? inv.first : inv.second;
                const C ref = reference_value(r, p + 64);
                // Bits of agreement with an exact zero say nothing, so a zero reference is instead
                // checked by adding the computed value to g2 and requiring that the sum barely
                // differs from g2.
                if (ref.re.is_zero() && ref.im.is_zero()) {
                    // Zero in the scale of g2: g2 + g3 agrees with g2.
                    EXPECT_GE(bits_of_agreement(complex_add(v, inv.first), inv.first), static_cast<double>(p) - 12);
                } else {
                    EXPECT_GE(bits_of_agreement(v, ref), static_cast<double>(p) - 12);
                }
            }
        }
    }
}

struct RandomInvariants {
    std::mt19937 gen;
    std::uniform_real_distribution<double> d{-3, 3};
    C next(std::size_t p) { return {BigFloat(d(gen), p), BigFloat(d(gen), p)}; }
};

TEST(Weierstrass, DifferentialEquationAndAdditionTheoremsAtRandomPoints) {
    // ℘'^2 = 4℘^3 - g2 ℘ - g3; ζ(u+v) = ζ(u) + ζ(v) + (℘'(u) - ℘'(v))/(2(℘(u) - ℘(v)));
    // σ(u+v)σ(u-v)/(σ(u)^2 σ(v)^2) = ℘(v) - ℘(u). Complex and real invariants alike.
    const unsigned seed = 4711;
    // A fixed seed makes every case reproducible, and the seed is printed in the trace for a
    // failing case.
    RandomInvariants rnd{std::mt19937(seed)};
    for (int i = 0; i < 12; ++i) {
        for (std::size_t p : {160, 700}) {
            C g2 = rnd.next(p), g3 = rnd.next(p), u = rnd.next(p), v = rnd.next(p);
            // In one case out of three, the imaginary parts are replaced by BigFloat(p), the value
            // the last test names zero. This makes g2 and g3 real, so the real-coefficient paths
            // are exercised too.
            if (i % 3 == 0) {
                g2.im = BigFloat(p);
                g3.im = BigFloat(p);
            }
            SCOPED_TRACE("case " + std::to_string(i) + " at " + std::to_string(p) + " bits, seed " + std::to_string(seed) +
                         ": g2 = " + g2.re.to_string(8) + "+" + g2.im.to_string(8) + "i, g3 = " + g3.re.to_string(8) +
                         "+" + g3.im.to_string(8) + "i, u = " + u.re.to_string(8) + "+" + u.im.to_string(8) + "i");
            // Forty guard bits absorb the cancellation in differences such as ℘(u) - ℘(v) before
            // the check at p - 8 bits.
            const std::size_t q = p + 40;
            const C pu = weierstrass_p(u, g2, g3, q), pv = weierstrass_p(v, g2, g3, q);
            const C du = weierstrass_p_prime(u, g2, g3, q), dv = weierstrass_p_prime(v, g2, g3, q);
            // This builds the right side 4℘^3 - g2℘ - g3 from ℘(u); the square of ℘'(u) must match
            // it.
            const C rhs = c_sub(c_sub(c_mul(c_int(4, q), complex_pow(pu, 3)), c_mul(g2, pu)), g3);
            EXPECT_GE(bits_of_agreement(c_mul(du, du), rhs), static_cast<double>(p) - 8);

            const C sum = complex_add(u, v), diff = c_sub(u, v);
            const C zeta_sum = weierstrass_zeta(sum, g2, g3, q);
            const C expected = complex_add(
                complex_add(weierstrass_zeta(u, g2, g3, q), weierstrass_zeta(v, g2, g3, q)),
                complex_div(c_sub(du, dv), c_mul(c_int(2, q), c_sub(pu, pv))));
            EXPECT_GE(bits_of_agreement(zeta_sum, expected), static_cast<double>(p) - 8);

            const C su = weierstrass_sigma(u, g2, g3, q), sv = weierstrass_sigma(v, g2, g3, q);
            // The σ identity combines four σ values, so it checks σ at u + v and u - v against ℘
            // at u and v.
            const C lhs = complex_div(c_mul(weierstrass_sigma(sum, g2, g3, q), weierstrass_sigma(diff, g2, g3, q)),
                                      c_mul(c_mul(su, su), c_mul(sv, sv)));
            EXPECT_GE(bits_of_agreement(lhs, c_sub(pv, pu)), static_cast<double>(p) - 8);
        }
    }
}

TEST(Weierstrass, InvariantsOfTheLatticeOfInvariantsComeBack) {
    const std::size_t p = 400;
    const C g2{BigFloat("2", p), BigFloat("0", p)}, g3{BigFloat("3", p), BigFloat("0", p)};
    // This is a round trip: the periods computed from (2, 3) must give back g2 = 2 and g3 = 3
    // through lattice_invariants.
    const PeriodLattice lat = lattice_from_invariants(g2, g3, p);
    const auto back = lattice_invariants(lat.w1, lat.w2, p);
    EXPECT_GE(bits_of_agreement(back.first, g2), static_cast<double>(p) - 10);
    EXPECT_GE(bits_of_agreement(back.second, g3), static_cast<double>(p) - 10);
    // ℘ is periodic in both periods.
    const C z{BigFloat("0.3", p), BigFloat("0.1", p)};
    const C pz = weierstrass_p(z, g2, g3, p);
    // ℘ is checked at z + w1 and at z - w2, testing periodicity in both directions.
    EXPECT_GE(bits_of_agreement(weierstrass_p(complex_add(z, lat.w1), g2, g3, p), pz), static_cast<double>(p) - 10);
    EXPECT_GE(bits_of_agreement(weierstrass_p(c_sub(z, lat.w2), g2, g3, p), pz),
              static_cast<double>(p) - 10);
}

TEST(Weierstrass, DegenerateInvariantsGiveTheTrigonometricLimits) {
    // g2 = 12, g3 = -8: the double root a = 1, s = √3; ℘ = 1 + 3/sinh^2(√3 z).
    const std::size_t p = 256;
    const BigFloat z("0.37", p);
    // 4x^3 - 12x + 8 = 4(x - 1)^2(x + 2), so the discriminant g2^3 - 27 g3^2 = 1728 - 1728 is 0
    // and there is no lattice.
    const BigFloat s = sqrt(BigFloat(3L, p));
    BigFloat sh(p);
    const BigFloat sz = s * z;
    mpfr_sinh(sh.get(), sz.get(), MPFR_RNDN);
    const BigFloat expected = BigFloat(1L, p) + BigFloat(3L, p) / (sh * sh);
    EXPECT_GE(bits_of_agreement(weierstrass_p(z, BigFloat(12L, p), BigFloat(-8L, p), p), expected), static_cast<double>(p) - 4);
    // With g2 = g3 = 0, ℘ reduces to 1/z^2 and σ to z exactly, which the next line checks with
    // equality.
    EXPECT_GE(bits_of_agreement(weierstrass_p(z, BigFloat(p), BigFloat(p), p), BigFloat(1L, p) / (z * z)),
              static_cast<double>(p) - 2);
    EXPECT_EQ(weierstrass_sigma(z, BigFloat(p), BigFloat(p), p), z);
    // A zero discriminant has no period lattice, so lattice_from_invariants must throw rather than
    // return periods.
    EXPECT_THROW(lattice_from_invariants(complex_real(BigFloat(12L, p)), complex_real(BigFloat(-8L, p)), p), Error);
}

TEST(Weierstrass, PolesAndNonLatticesAreErrors) {
    const std::size_t p = 128;
    const BigFloat zero(p), g2(4L, p), g3(p);
    // z = 0 is a pole of ℘, ζ and ℘', so each call throws; σ has a zero there instead.
    EXPECT_THROW(weierstrass_p(zero, g2, g3, p), Error);
    EXPECT_THROW(weierstrass_zeta(zero, g2, g3, p), Error);
    EXPECT_THROW(weierstrass_p_prime(zero, g2, g3, p), Error);
    EXPECT_TRUE(weierstrass_sigma(zero, g2, g3, p).is_zero());
    // Two real periods span no lattice.
    EXPECT_THROW(lattice_invariants(complex_real(BigFloat(1L, p)), complex_real(BigFloat(2L, p)), p), Error);
    // A zero period cannot span a lattice, just like two real periods.
    EXPECT_THROW(lattice_invariants(complex_real(BigFloat(1L, p)), complex_real(zero), p), Error);
}

}  // namespace
}  // namespace tovalix

// Arithmetic and analytic invariants of curves over Q against PARI/GP
// (data/curve_fixtures.txt, made by data/curve_fixtures.gp): minimal models,
// Tate's algorithm, conductors, a_p, root numbers, periods and L(E, 1); and the
// identities they must satisfy whatever the reference says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "elliptic/elliptic_curve.h"
#include "elliptic/l_series.h"
#include "elliptic/local_reduction.h"
#include "elliptic/minimal_model.h"
#include "elliptic/point_count.h"
#include "elliptic/real_period.h"
#include "modular/modular_curve.h"
#include "numbertheory/primality.h"

namespace tovalix {
namespace {

using elliptic_test::CurveFixture;
using elliptic_test::curve_fixtures;
using elliptic_test::rational_of;

double relative_error(const BigFloat& value, const std::string& reference) {
    std::string digits = reference;
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    const BigFloat ref(digits, 256);
    // The reference holds 30 digits; values below 1e-40 stand for 0.
    if (abs(ref) < BigFloat("1e-40", 256)) return abs(value).to_double();
    return abs((value - ref) / ref).to_double();
}

TEST(CurveInvariants, FixturesAreRead) { ASSERT_GE(curve_fixtures().size(), 60u); }

TEST(CurveInvariants, MinimalModelIsIsomorphicAndReduced) {
    for (const auto& c : curve_fixtures()) {
        SCOPED_TRACE(c.text);
        const MinimalModel m = minimal_model(c.curve);
        EXPECT_TRUE(is_integral_curve(m.curve));
        EXPECT_EQ(apply_isomorphism(c.curve, m.to_minimal).a6, m.curve.a6);
        EXPECT_EQ(elliptic_j_invariant(m.curve), elliptic_j_invariant(c.curve));
        EXPECT_TRUE(m.curve.a1.is_zero() || m.curve.a1.is_one());
        EXPECT_TRUE(m.curve.a3.is_zero() || m.curve.a3.is_one());
        // Isomorphic input gives the same model: scale by 2 and shift by 1.
        const WeierstrassCurve other = apply_isomorphism(c.curve, CurveIsomorphism{Rational(1, 2), Rational(1), Rational(-1), Rational(3)});
        const MinimalModel m2 = minimal_model(other);
        EXPECT_EQ(curve_to_string(m2.curve), curve_to_string(m.curve));
    }
}

TEST(CurveInvariants, LocalDataAndConductorMatchPari) {
    for (const auto& c : curve_fixtures()) {
        SCOPED_TRACE(c.text);
        const GlobalReduction g = global_reduction(c.curve);
        EXPECT_EQ(g.conductor, c.conductor);
        EXPECT_EQ(g.tamagawa_product, c.tamagawa);
        std::string local;
        for (const auto& l : g.bad_primes) {
            if (l.conductor_exponent == 0) continue;
            local += (local.empty() ? "" : ",") + l.p.get_str() + ":" + std::to_string(l.conductor_exponent) + ":" +
                     l.kodaira.to_string() + ":" + std::to_string(l.tamagawa);
        }
        EXPECT_EQ(local, c.local);
    }
}

TEST(CurveInvariants, NoConductorHasAModularCurveOfGenusZero) {
    // X0(N) has genus 0 exactly for N in 1..10, 12, 13, 16, 18, 25: no elliptic curve has such a conductor.
    for (const auto& c : curve_fixtures()) {
        SCOPED_TRACE(c.text);
        EXPECT_GT(x0_genus_invariants(global_reduction(c.curve).conductor).genus, 0);
    }
}

TEST(CurveInvariants, TracesOfFrobeniusMatchPari) {
    for (const auto& c : curve_fixtures()) {
        SCOPED_TRACE(c.text);
        const GlobalReduction g = global_reduction(c.curve);
        std::size_t i = 0;
        for (unsigned long p = 2; p < 1000; ++p) {
            if (!is_probable_prime(mpz_class(p))) continue;
            ASSERT_LT(i, c.ap.size());
            const mpz_class ap = elliptic_ap(g, mpz_class(p));
            EXPECT_EQ(ap, c.ap[i]) << "p = " << p;
            EXPECT_LE(ap * ap, 4 * p);
            ++i;
        }
    }
}

TEST(CurveInvariants, BothPointCountersAgree) {
    // #E(F_p) = p + 1 - a_p by the table of squares and by baby-step giant-step,
    // across the bound where the dispatcher switches.
    const std::vector<WeierstrassCurve> curves = {
        WeierstrassCurve{Rational(0), Rational(0), Rational(1), Rational(-7), Rational(6)},
        WeierstrassCurve{Rational(1), Rational(1), Rational(1), Rational(-10), Rational(-10)},
        WeierstrassCurve{Rational(0), Rational(0), Rational(0), Rational(-1386747), Rational(368636886)},
        WeierstrassCurve{Rational(0), Rational(0), Rational(0), Rational(0), Rational(1)},  // supersingular at p = 2 mod 3
    };
    for (const auto& e : curves) {
        const GlobalReduction g = global_reduction(e);
        SCOPED_TRACE(curve_to_string(g.minimal.curve));
        for (unsigned long p = 101; p < 2200; p += 2) {
            if (!is_probable_prime(mpz_class(p)) || mpz_divisible_ui_p(g.minimal_discriminant.numerator().get_mpz_t(), p))
                continue;
            EXPECT_EQ(point_count_naive(g.minimal.curve, p), point_count_bsgs(g.minimal.curve, p)) << "p = " << p;
        }
    }
}

TEST(CurveInvariants, TracesAtLargePrimes) {
    // 37a1 at p = 10^15 + 37 and y^2 = x^3 - x (CM by Z[i]: a_p = 0 for p = 3 mod 4).
    const GlobalReduction g37 = global_reduction(short_weierstrass_curve(Rational(-16), Rational(16)));
    const mpz_class p("1000000000000037");
    const mpz_class ap = elliptic_ap(g37, p);
    EXPECT_LE(ap * ap, 4 * p);
    const GlobalReduction g32 = global_reduction(short_weierstrass_curve(Rational(-1), Rational(0)));
    EXPECT_EQ(elliptic_ap(g32, mpz_class("1000000000000000003")), 0);  // 10^18 + 3 = 3 mod 4
    // For p = 1 mod 4, a_p = 2a with p = a^2 + b^2: a_p^2 + (2b)^2 = 4p.
    const mpz_class q("1000000000000000009");
    const mpz_class aq = elliptic_ap(g32, q);
    mpz_class rest = 4 * q - aq * aq, root;
    EXPECT_TRUE(exact_sqrt(rest, root)) << aq;
    for (const char* bad : {"1000000000000000000", "1", "0", "-7"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(elliptic_ap(g37, mpz_class(bad)), Error);
    }
}

TEST(CurveInvariants, RootNumbersMatchPari) {
    for (const auto& c : curve_fixtures()) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(elliptic_root_number(global_reduction(c.curve)), c.root_number);
    }
}

TEST(CurveInvariants, PeriodsAndLValuesMatchPari) {
    for (const auto& c : curve_fixtures()) {
        SCOPED_TRACE(c.text);
        EXPECT_LT(relative_error(elliptic_real_period(c.curve, 128), c.omega), 1e-28);
        const GlobalReduction g = global_reduction(c.curve);
        const BigFloat l1 = elliptic_l_value_at_one(g, 128);
        if (c.root_number == -1) {
            EXPECT_TRUE(l1.is_zero());
        }
        EXPECT_LT(relative_error(l1, c.l_value), 1e-28) << l1.to_string(30);
    }
}

TEST(CurveInvariants, BirchSwinnertonDyerQuotientIsASquare) {
    // For the rank-0 curves: L(E,1) #tors^2 / (Ω ∏c_p) = #Ш, a perfect square,
    // with Ω the period of the minimal model times the number of real components.
    struct Case {
        WeierstrassCurve e;
        long torsion;
    };
    const Case cases[] = {
        {short_weierstrass_curve(Rational(-1), Rational(0)), 4},
        {short_weierstrass_curve(Rational(-432), Rational(8208)), 5},
        {short_weierstrass_curve(Rational(-43), Rational(166)), 7},
        {short_weierstrass_curve(Rational(-1386747), Rational(368636886)), 16},
        {short_weierstrass_curve(Rational(-1204416), Rational(-508759920)), 1},  // 571a1, Ш of order 4
        {WeierstrassCurve{Rational(1), Rational(1), Rational(1), Rational(-10), Rational(-10)}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(curve_to_string(c.e));
        const GlobalReduction g = global_reduction(c.e);
        const BigFloat omega = elliptic_real_period(g.minimal.curve, 128) *
                               BigFloat(static_cast<long>(real_component_count(g.minimal.curve)), 128);
        const BigFloat l1 = elliptic_l_value_at_one(g, 128);
        ASSERT_FALSE(l1.is_zero());
        const double sha = (l1 * BigFloat(c.torsion * c.torsion, 128) /
                            (omega * BigFloat(Rational(g.tamagawa_product), 128)))
                               .to_double();
        const double root = std::round(std::sqrt(sha));
        EXPECT_NEAR(sha, root * root, 1e-20 + 1e-12 * sha);
        EXPECT_GE(root, 1);
    }
}

}  // namespace
}  // namespace tovalix

// Weierstrass curves: invariants against known curves and the identity 1728Δ = c4³ − c6²,
// the group law by associativity, inverses and multiples on general models.
#include <gtest/gtest.h>

#include <vector>

#include "base/error.h"
#include "elliptic/elliptic_curve.h"

namespace tovalix {
namespace {

WeierstrassCurve curve(long a1, long a2, long a3, long a4, long a6) {
    return WeierstrassCurve{Rational(a1), Rational(a2), Rational(a3), Rational(a4), Rational(a6)};
}
CurvePoint pt(Rational x, Rational y) { return CurvePoint::at(std::move(x), std::move(y)); }

// Each case gives Δ, j, c4 and c6 exactly, and the identity 1728Δ = c4³ − c6² is checked on the
// functions' own values. For y² = x³ − x: c4 = 48 and c6 = 0, so 1728·64 = 110592 = 48³, and j =
// c4³/Δ = 110592/64 = 1728.
TEST(EllipticCurve, InvariantsOfKnownCurves) {
    struct Case {
        WeierstrassCurve e;
        Rational delta, j, c4, c6;
    };
    const Case cases[] = {
        {curve(0, 0, 0, -1, 0), Rational(64), Rational(1728), Rational(48), Rational(0)},
        {curve(0, 0, 0, 0, 1), Rational(-432), Rational(0), Rational(0), Rational(-864)},
        // 11a1, 37a1, 5077a1 in minimal general form.
        {curve(0, -1, 1, -10, -20), Rational(-161051), Rational(-122023936, 161051), Rational(496), Rational(20008)},
        {curve(0, 0, 1, -1, 0), Rational(37), Rational(110592, 37), Rational(48), Rational(-216)},
        {curve(0, 0, 1, -7, 6), Rational(5077), Rational(37933056, 5077), Rational(336), Rational(-5400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(curve_to_string(c.e));
        EXPECT_EQ(weierstrass_discriminant(c.e), c.delta);
        EXPECT_EQ(elliptic_j_invariant(c.e), c.j);
        EXPECT_EQ(weierstrass_c4(c.e), c.c4);
        EXPECT_EQ(weierstrass_c6(c.e), c.c6);
        const Rational c4 = weierstrass_c4(c.e), c6 = weierstrass_c6(c.e);
        EXPECT_EQ(Rational(1728) * weierstrass_discriminant(c.e), c4 * c4 * c4 - c6 * c6);
        // 4 b8 = b2 b6 − b4².
        EXPECT_EQ(Rational(4) * weierstrass_b8(c.e),
                  weierstrass_b2(c.e) * weierstrass_b6(c.e) - weierstrass_b4(c.e) * weierstrass_b4(c.e));
    }
}

// A cusp (all zero) and a node (x³ − 3x + 2 = (x − 1)²(x + 2), with a double root at 1) both have
// Δ = 0. The j-invariant is refused with Error 200, and its message must contain "singular".
TEST(EllipticCurve, SingularCurveHasNoJInvariant) {
    const WeierstrassCurve cusp = curve(0, 0, 0, 0, 0), node = curve(0, 0, 0, -3, 2);
    for (const auto& e : {cusp, node}) {
        SCOPED_TRACE(curve_to_string(e));
        EXPECT_TRUE(is_singular_curve(e));
        try {
            (void)elliptic_j_invariant(e);
            ADD_FAILURE() << "no error";
        } catch (const Error& err) {
            EXPECT_EQ(err.code(), 200);
            EXPECT_NE(std::string(err.what()).find("singular"), std::string::npos);
        }
    }
    // A nonzero a2 is enough to make a model not short, while a model with only a4 and a6 set is
    // short.
    EXPECT_FALSE(is_short_weierstrass(curve(0, 1, 0, 0, 1)));
    EXPECT_TRUE(is_short_weierstrass(curve(0, 0, 0, 5, 7)));
}

// For every listed point, P + (−P) is the point at infinity and the default CurvePoint is a
// two-sided identity. Every pair's sum must lie on the curve and commute, and every triple must
// associate. For 5077a1 that is 4³ = 64 associativity checks.
TEST(EllipticCurve, GroupLawOnGeneralModels) {
    struct Case {
        WeierstrassCurve e;
        std::vector<CurvePoint> points;
    };
    // 5077a1 (rank 3) and 37a1 (rank 1) in general form, and y² = x³ − 2.
    const Case cases[] = {
        {curve(0, 0, 1, -7, 6), {pt(0, 2), pt(1, 0), pt(2, 0), pt(-1, -4)}},
        {curve(0, 0, 1, -1, 0), {pt(0, 0), pt(1, 0), pt(-1, -1)}},
        {curve(0, 0, 0, 0, -2), {pt(3, 5), pt(3, -5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(curve_to_string(c.e));
        // ASSERT ends this case at once, because the group-law checks below assume the points lie
        // on the curve.
        for (const auto& p : c.points) ASSERT_TRUE(is_on_curve(c.e, p)) << point_to_string(p);
        for (const auto& p : c.points) {
            SCOPED_TRACE(point_to_string(p));
            EXPECT_TRUE(elliptic_point_add(c.e, p, elliptic_point_negate(c.e, p)).infinity);
            EXPECT_EQ(elliptic_point_add(c.e, p, CurvePoint{}), p);
            EXPECT_EQ(elliptic_point_add(c.e, CurvePoint{}, p), p);
            for (const auto& q : c.points) {
                const CurvePoint s = elliptic_point_add(c.e, p, q);
                EXPECT_TRUE(is_on_curve(c.e, s)) << point_to_string(s);
                EXPECT_EQ(s, elliptic_point_add(c.e, q, p));
                for (const auto& r : c.points)
                    EXPECT_EQ(elliptic_point_add(c.e, s, r), elliptic_point_add(c.e, p, elliptic_point_add(c.e, q, r)));
            }
            // k·P by the binary method against repeated addition, negative k included.
            CurvePoint sum;
            // sum grows from infinity to P, 2P, …, 9P by repeated addition, and each step is
            // compared with the multiplication for k and for −k.
            for (long k = 1; k <= 9; ++k) {
                sum = elliptic_point_add(c.e, sum, p);
                EXPECT_EQ(elliptic_point_multiply(c.e, mpz_class(k), p), sum) << k;
                EXPECT_EQ(elliptic_point_multiply(c.e, mpz_class(-k), p), elliptic_point_negate(c.e, sum)) << -k;
            }
            // Multiplying by zero must give infinity whatever the point.
            EXPECT_TRUE(elliptic_point_multiply(c.e, mpz_class(0), p).infinity);
        }
    }
    // 2·(3, 5) on y² = x³ − 2.
    EXPECT_EQ(elliptic_point_multiply(curve(0, 0, 0, 0, -2), mpz_class(2), pt(3, 5)),
              pt(Rational(129, 100), Rational(-383, 1000)));
}

// With a bound of 12, the expected order is the true order for torsion points and 1 for infinity.
// It is 0 for (3, 5) on y² = x³ − 2, which has no multiple at infinity within the bound.
TEST(EllipticCurve, OrdersOfTorsionPoints) {
    struct Case {
        WeierstrassCurve e;
        CurvePoint p;
        std::int64_t order;
    };
    const Case cases[] = {
        {curve(0, 0, 0, 1, 0), pt(0, 0), 2},
        {curve(0, 0, 0, 0, 1), pt(2, 3), 6},
        {curve(0, 0, 0, 0, 1), pt(0, 1), 3},
        // 11a3 = [0, -1, 1, 0, 0] has (0, 0) of order 5;
        {curve(0, -1, 1, 0, 0), pt(0, 0), 5},
        {curve(0, 0, 0, 0, -2), pt(3, 5), 0},
        {curve(0, 0, 0, 1, 0), CurvePoint{}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(curve_to_string(c.e) + " " + point_to_string(c.p));
        EXPECT_EQ(elliptic_point_order_bounded(c.e, c.p, 12), c.order);
        // Only orders above 1 are checked by multiplication: 0 marks no order found, and order 1
        // is infinity itself. For example, 6·(2, 3) on y² = x³ + 1 must be infinity.
        if (c.order > 1) {
            EXPECT_TRUE(elliptic_point_multiply(c.e, mpz_class(c.order), c.p).infinity);
        }
    }
}

TEST(EllipticCurve, IntegerHelpers) {
    mpz_class r;
    // 2⁶ = 64, so the sixth root exists. 63 is not a square, an even root of −8 fails, and k = 0
    // is rejected.
    EXPECT_TRUE(exact_kth_root(mpz_class(64), 6, r));
    EXPECT_EQ(r, 2);
    EXPECT_FALSE(exact_kth_root(mpz_class(63), 2, r));
    EXPECT_FALSE(exact_kth_root(mpz_class(-8), 2, r));
    EXPECT_FALSE(exact_kth_root(mpz_class(8), 0, r));
    const mpz_class big("10000000000000000000000000000000000000000");
    ASSERT_TRUE(exact_sqrt(big, r));
    EXPECT_EQ(r, mpz_class("100000000000000000000"));
    // The divisors of −12 are the positive ones in ascending order, and 0 has none.
    EXPECT_EQ(divisor_list(mpz_class(-12)),
              (std::vector<mpz_class>{1, 2, 3, 4, 6, 12}));
    EXPECT_TRUE(divisor_list(mpz_class(0)).empty());
    // A product of two primes beyond a million factors without a million trial divisions.
    const mpz_class p("1000003"), q("1000000000039");
    // Two distinct primes give exactly four divisors, ascending: 1, p, q, pq.
    EXPECT_EQ(divisor_list(p * q), (std::vector<mpz_class>{1, p, q, p * q}));
}

}  // namespace
}  // namespace tovalix

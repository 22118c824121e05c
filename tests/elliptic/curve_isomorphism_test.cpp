// Isomorphism over Q: the peer's answers on translated, scaled and twisted
// models, changes of coordinates that carry points and invariants along, and
// the curves any Weierstrass form may hide.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/error.h"
#include "elliptic/curve_isomorphism.h"
#include "isogeny_fixtures.h"

namespace tovalix {
namespace {

WeierstrassCurve curve3(const mpz_class& a2, const mpz_class& a4, const mpz_class& a6) {
    WeierstrassCurve e;
    e.a2 = Rational(a2);
    e.a4 = Rational(a4);
    e.a6 = Rational(a6);
    return e;
}

WeierstrassCurve curve5(long a1, long a2, long a3, long a4, long a6) {
    return WeierstrassCurve{Rational(a1), Rational(a2), Rational(a3), Rational(a4), Rational(a6)};
}

TEST(CurveIsomorphism, AgreesWithThePeer) {
    const auto rows = elliptic_test::isogeny_fixtures("iso");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const WeierstrassCurve e1 = curve3(row.integer(0), row.integer(1), row.integer(2));
        const WeierstrassCurve e2 = curve3(row.integer(3), row.integer(4), row.integer(5));
        if (is_singular_curve(e1) || is_singular_curve(e2)) {
            EXPECT_THROW(curves_isomorphic_over_q(e1, e2), Error);
            continue;
        }
        const auto w = curve_isomorphism_over_q(e1, e2);
        EXPECT_EQ(w.has_value(), row.fields.at(6) == "1");
        if (w) {
            const WeierstrassCurve moved = change_coordinates(e1, *w);
            EXPECT_EQ(curve_to_string(moved), curve_to_string(e2));
        }
        // The relation is symmetric.
        EXPECT_EQ(curves_isomorphic_over_q(e2, e1), w.has_value());
    }
}

// Was: only a common scaling of a2, a4, a6 was tried, so a translation
// x -> x + 1 made y^2 = x^3 - x and y^2 = x^3 + 3x^2 + 2x "not isomorphic".
TEST(CurveIsomorphism, TranslatedModelsAreIsomorphic) {
    const auto w = curve_isomorphism_over_q(curve3(0, -1, 0), curve3(3, 2, 0));
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->r, Rational(-1));
    // 37a1 in minimal form and its short model y^2 = x^3 - 16x + 16.
    EXPECT_TRUE(curves_isomorphic_over_q(curve5(0, 0, 1, -1, 0), curve3(0, -16, 16)));
    // 11a1 and 11a3 share no model: isogenous, not isomorphic.
    EXPECT_FALSE(curves_isomorphic_over_q(curve5(0, -1, 1, -10, -20), curve5(0, -1, 1, 0, 0)));
}

// Random changes of coordinates of general models: the isomorphism is found
// and carries points, c4 and c6 as it should; a quadratic twist is no model
// of the same curve.
TEST(CurveIsomorphism, RandomChangesOfCoordinates) {
    const unsigned seed = 20261214;
    std::mt19937 gen(seed);
    auto small = [&](int n) { return Rational(static_cast<long>(gen() % (2 * n + 1)) - n, 1 + static_cast<long>(gen() % 3)); };
    struct Known {
        WeierstrassCurve e;
        CurvePoint p;
    };
    const Known known[] = {
        {curve5(0, 0, 1, -1, 0), CurvePoint::at(Rational(0), Rational(0))},       // 37a1
        {curve5(0, 1, 1, -2, 0), CurvePoint::at(Rational(-1), Rational(1))},      // 389a1
        {curve5(0, 0, 1, -7, 6), CurvePoint::at(Rational(2), Rational(0))},       // 5077a1
        {curve5(0, 0, 0, 0, 1), CurvePoint::at(Rational(2), Rational(3))},        // j = 0
        {curve5(0, 0, 0, -2, 0), CurvePoint::at(Rational(2), Rational(2))},       // j = 1728
    };
    for (int round = 0; round < 40; ++round) {
        const Known& k = known[round % 5];
        CurveIsomorphism w;
        do w.u = small(4); while (w.u.is_zero());
        w.r = small(6);
        w.s = small(3);
        w.t = small(6);
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + " " + curve_to_string(k.e));
        const WeierstrassCurve moved = change_coordinates(k.e, w);
        const Rational u4 = w.u * w.u * w.u * w.u;
        EXPECT_EQ(weierstrass_c4(moved) * u4, weierstrass_c4(k.e));
        EXPECT_EQ(weierstrass_c6(moved) * u4 * w.u * w.u, weierstrass_c6(k.e));
        const CurvePoint q = map_point_forward(w, k.p);
        EXPECT_TRUE(is_on_curve(moved, q)) << point_to_string(q);
        EXPECT_EQ(map_point_back(w, q), k.p);
        const auto found = curve_isomorphism_over_q(k.e, moved);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(curve_to_string(change_coordinates(k.e, *found)), curve_to_string(moved));
        EXPECT_TRUE(is_on_curve(moved, map_point_forward(*found, k.p)));
        // The twist by -3 has c4 * 9 and c6 * -27: the same j, another curve.
        const WeierstrassCurve twist = curve3(0, -27 * 9 * weierstrass_c4(k.e).numerator(),
                                              54 * 27 * weierstrass_c6(k.e).numerator());
        EXPECT_FALSE(curves_isomorphic_over_q(moved, twist));
    }
}

TEST(CurveIsomorphism, SingularCurvesAreRefused) {
    EXPECT_THROW(curves_isomorphic_over_q(curve3(0, 0, 0), curve3(0, 0, 1)), Error);
    EXPECT_THROW(curves_isomorphic_over_q(curve3(0, 0, 1), curve3(1, 0, 0)), Error);
    CurveIsomorphism zero;
    zero.u = Rational(0);
    EXPECT_THROW(change_coordinates(curve3(0, 0, 1), zero), Error);
}

}  // namespace
}  // namespace tovalix

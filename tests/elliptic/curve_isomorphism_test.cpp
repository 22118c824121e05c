// Isomorphism over Q: the peer's answers on translated, scaled and twisted
// models, and general Weierstrass forms against their short models.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/error.h"
#include "elliptic/curve_isomorphism.h"
#include "elliptic/minimal_model.h"
#include "isogeny_fixtures.h"

namespace tovalix {
namespace {

using elliptic_test::curve3;
using elliptic_test::curve5;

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
        EXPECT_EQ(curves_isomorphic_over_q(e1, e2), row.fields.at(6) == "1");
        EXPECT_EQ(curves_isomorphic_over_q(e2, e1), row.fields.at(6) == "1");
    }
}

// Was: only a common scaling of a2, a4, a6 was tried, so the translation
// x -> x + 1 made y^2 = x^3 - x and y^2 = x^3 + 3x^2 + 2x "not isomorphic";
// models with a1, a3 were never recognised.
TEST(CurveIsomorphism, TranslatedAndGeneralModels) {
    EXPECT_TRUE(curves_isomorphic_over_q(curve3(0, -1, 0), curve3(3, 2, 0)));
    // 37a1 and its short model y^2 = x^3 - 16x + 16; 11a1 and the model
    // y^2 = x^3 + b2 x^2 + 8 b4 x + 16 b6 of its completed square.
    EXPECT_TRUE(curves_isomorphic_over_q(curve5(0, 0, 1, -1, 0), curve3(0, -16, 16)));
    EXPECT_TRUE(curves_isomorphic_over_q(curve5(0, -1, 1, -10, -20), curve3(-4, -160, -1264)));
    // 11a1 and 11a3 are isogenous, not isomorphic; 37a1 and its twist by -1
    // share j only.
    EXPECT_FALSE(curves_isomorphic_over_q(curve5(0, -1, 1, -10, -20), curve5(0, -1, 1, 0, 0)));
    EXPECT_FALSE(curves_isomorphic_over_q(curve5(0, 0, 1, -1, 0), curve3(0, -16, -16)));
    // j = 0 and j = 1728 with general models: y^2 + y = x^3 is y^2 = x^3 + 1/4,
    // which is y^2 = x^3 + 16 (u = 2), not y^2 = x^3 + 1.
    EXPECT_TRUE(curves_isomorphic_over_q(curve5(0, 0, 1, 0, 0), curve3(0, 0, 16)));
    EXPECT_FALSE(curves_isomorphic_over_q(curve5(0, 0, 1, 0, 0), curve3(0, 0, 1)));
    EXPECT_TRUE(curves_isomorphic_over_q(curve5(0, 0, 1, -7, 6), curve5(0, 0, 1, -7, 6)));
}

// Random changes of coordinates (u, r, s, t) of general models are
// recognised; the quadratic twist by -3 of the same model shares j only.
TEST(CurveIsomorphism, RandomChangesOfCoordinates) {
    const unsigned seed = 20261214;
    std::mt19937 gen(seed);
    auto small = [&](long n) {
        return Rational(static_cast<long>(gen() % (2 * n + 1)) - n, 1 + static_cast<long>(gen() % 3));
    };
    const WeierstrassCurve curves[] = {curve5(0, 0, 1, -1, 0), curve5(0, 1, 1, -2, 0), curve5(0, 0, 0, 0, 1),
                                       curve5(0, 0, 0, -2, 0), curve5(1, -1, 1, -3, 3)};
    for (int round = 0; round < 40; ++round) {
        const WeierstrassCurve& e = curves[round % 5];
        CurveIsomorphism w;
        do w.u = small(4); while (w.u.is_zero());
        w.r = small(6);
        w.s = small(3);
        w.t = small(6);
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + " " + curve_to_string(e));
        const WeierstrassCurve moved = apply_isomorphism(e, w);
        EXPECT_TRUE(curves_isomorphic_over_q(e, moved));
        const Rational c4 = weierstrass_c4(e), c6 = weierstrass_c6(e);
        EXPECT_FALSE(curves_isomorphic_over_q(moved, curve3(0, -27 * 9 * c4.numerator(), 54 * 27 * c6.numerator())));
    }
}

TEST(CurveIsomorphism, SingularCurvesAreRefused) {
    EXPECT_THROW(curves_isomorphic_over_q(curve3(0, 0, 0), curve3(0, 0, 1)), Error);
    EXPECT_THROW(curves_isomorphic_over_q(curve3(0, 0, 1), curve3(1, 0, 0)), Error);
}

}  // namespace
}  // namespace tovalix

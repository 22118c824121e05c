// The box search for points of small height: every point found lies on the
// curve and has infinite order, the box holds every point of the curve up to
// its height bound (checked against a direct scan of abscissae), and torsion
// points stay out on every model.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "base/error.h"
#include "elliptic/point_search.h"
#include "isogeny_fixtures.h"

namespace tovalix {
namespace {

using elliptic_test::curve3;
using elliptic_test::curve5;

TEST(PointsAtAbscissa, GeneralModels) {
    // 37a1: y^2 + y = x^3 - x has (0, 0) and (0, -1) above x = 0.
    const WeierstrassCurve e = curve5(0, 0, 1, -1, 0);
    const auto at0 = points_at_abscissa(e, mpz_class(0), mpz_class(1));
    ASSERT_EQ(at0.size(), 2u);
    EXPECT_EQ(at0[0], CurvePoint::at(Rational(0), Rational(0)));
    EXPECT_EQ(at0[1], CurvePoint::at(Rational(0), Rational(-1)));
    // Denominators: x = 1/4 on 37a1.
    const auto quarter = points_at_abscissa(e, mpz_class(1), mpz_class(2));
    ASSERT_EQ(quarter.size(), 2u);
    for (const CurvePoint& p : quarter) EXPECT_TRUE(is_on_curve(e, p)) << point_to_string(p);
    EXPECT_TRUE(points_at_abscissa(e, mpz_class(2), mpz_class(3)).empty());
    // A point with 2y + a1 x + a3 = 0 comes once: (1, 0) on y^2 = x^3 - x.
    EXPECT_EQ(points_at_abscissa(curve5(0, 0, 0, -1, 0), mpz_class(1), mpz_class(1)).size(), 1u);
    EXPECT_THROW(points_at_abscissa(e, mpz_class(1), mpz_class(0)), Error);
    const WeierstrassCurve half{Rational(0), Rational(0), Rational(0), Rational(1, 2), Rational(1)};
    EXPECT_THROW(points_at_abscissa(half, mpz_class(1), mpz_class(1)), Error);
}

// Every point of the curve with x = k/i^2 in the box is found, once up to
// sign, and none of finite order.
TEST(PointSearch, FindsTheBoxAndNoTorsion) {
    const WeierstrassCurve curves[] = {
        curve5(0, 0, 1, -1, 0),    // 37a1
        curve5(0, 1, 1, -2, 0),    // 389a1
        curve5(1, -1, 1, -3, 3),       // 26b1: rank 0, torsion Z/7
        curve5(0, 0, 0, -25, 0),       // torsion Z/2 x Z/2, rank 1
        curve5(1, 0, 0, -1070, 7812),  // torsion Z/2 x Z/8, rank 0
    };
    const long bound = 12;
    for (const WeierstrassCurve& e : curves) {
        SCOPED_TRACE(curve_to_string(e));
        const std::vector<CurvePoint> found = search_points_of_infinite_order(e, bound);
        for (const CurvePoint& p : found) {
            EXPECT_TRUE(is_on_curve(e, p)) << point_to_string(p);
            EXPECT_EQ(elliptic_point_order_bounded(e, p, 12), 0) << point_to_string(p);
        }
        for (std::size_t i = 1; i < found.size(); ++i)
            EXPECT_LE(elliptic_naive_height(found[i - 1]), elliptic_naive_height(found[i]));
        std::size_t expected = 0;
        for (long i = 1; i <= bound; ++i) {
            for (long k = -bound; k <= bound; ++k) {
                if (std::gcd(k, i) != 1) continue;
                const auto pts = points_at_abscissa(e, mpz_class(k), mpz_class(i));
                if (!pts.empty() && elliptic_point_order_bounded(e, pts[0], 12) == 0) ++expected;
            }
        }
        EXPECT_EQ(found.size(), expected);
    }
}

// Was: torsion was recognised on short models only, so on 11a3,
// y^2 + y = x^3 - x^2, the 5-torsion point (0, 0) became a generator.
TEST(PointSearch, TorsionOfGeneralModelsStaysOut) {
    EXPECT_TRUE(search_points_of_infinite_order(curve5(0, -1, 1, 0, 0), 50).empty());
    EXPECT_TRUE(search_points_of_infinite_order(curve5(0, 0, 0, 0, 1), 50).empty());
    EXPECT_THROW(search_points_of_infinite_order(curve5(0, 0, 0, 0, 0), 5), Error);
    EXPECT_THROW(search_points_of_infinite_order(curve5(0, 0, 1, -1, 0), 100001), Error);
}

}  // namespace
}  // namespace tovalix

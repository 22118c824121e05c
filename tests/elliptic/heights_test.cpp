// Canonical heights against PARI/GP (data/height_fixtures.txt, made by
// data/height_fixtures.gp), and the quadratic-form identities they must satisfy.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/error.h"
#include "elliptic/heights.h"
#include "tests/elliptic/elliptic_test_support.h"

namespace tovalix {
namespace {

// One parsed line of the height table. The height stays as decimal text so that it can be read at
// whatever precision the test chooses.
struct HeightFixture {
    WeierstrassCurve curve;
    CurvePoint point;
    std::string height, text;
};

// Each line needs four ';' fields. For fields 1 to 3 only the first whitespace-separated word is
// taken, which drops the blanks around the coordinates and the height.
std::vector<HeightFixture> height_fixtures() {
    std::vector<HeightFixture> out;
    for (const elliptic_test::FixtureLine& line : elliptic_test::fixture_lines(TOVALIX_HEIGHT_FIXTURES, 4)) {
        const std::vector<std::string>& fields = line.fields;
        std::string x, y;
        std::stringstream(fields[1]) >> x;
        std::stringstream(fields[2]) >> y;
        HeightFixture h;
        h.curve = elliptic_test::curve_of(fields[0]);
        h.point = CurvePoint::at(elliptic_test::rational_of(x), elliptic_test::rational_of(y));
        std::stringstream(fields[3]) >> h.height;
        h.text = line.text;
        out.push_back(std::move(h));
    }
    return out;
}

// A relative error of 1e-27 is about 2^-90, well inside the 128 bits used. The lower bound of 50
// lines catches a table that is missing or cut short.
TEST(Heights, CanonicalHeightsMatchPari) {
    const auto fixtures = height_fixtures();
    ASSERT_GE(fixtures.size(), 50u);
    for (const auto& h : fixtures) {
        SCOPED_TRACE(h.text);
        const BigFloat value = elliptic_canonical_height(h.curve, h.point, 128);
        const BigFloat ref(h.height, 128);
        EXPECT_LT(abs((value - ref) / ref).to_double(), 1e-27) << value.to_string(30);
    }
}

// Checks that ĥ(nP) = n²ĥ(P) for n = 2 and 3, the parallelogram law ĥ(P+Q) + ĥ(P-Q) = 2ĥ(P) +
// 2ĥ(Q), and ĥ(-P) = ĥ(P). Each check uses a tolerance relative to the heights involved.
TEST(Heights, QuadraticFormIdentities) {
    struct Case {
        WeierstrassCurve e;
        CurvePoint p, q;
    };
    const Case cases[] = {
        // y^2 = x^3 + 17 (additive at 2 and 3), 5077a1, and a curve with an I_n fibre (n > 1).
        {short_weierstrass_curve(Rational(0), Rational(17)), CurvePoint::at(Rational(-2), Rational(3)),
         CurvePoint::at(Rational(-1), Rational(4))},
        {WeierstrassCurve{Rational(0), Rational(0), Rational(1), Rational(-7), Rational(6)},
         CurvePoint::at(Rational(0), Rational(2)), CurvePoint::at(Rational(1), Rational(0))},
        {short_weierstrass_curve(Rational(-40), Rational(-39)), CurvePoint::at(Rational(-5), Rational(6)),
         CurvePoint::at(Rational(-1), Rational(0))},
        {short_weierstrass_curve(Rational(-25), Rational(0)), CurvePoint::at(Rational(-4), Rational(6)),
         CurvePoint::at(Rational(0), Rational(0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(curve_to_string(c.e) + " " + point_to_string(c.p) + " " + point_to_string(c.q));
        // Stopping here keeps a mistyped point from reaching elliptic_canonical_height, which
        // throws for points off the curve.
        ASSERT_TRUE(is_on_curve(c.e, c.p));
        ASSERT_TRUE(is_on_curve(c.e, c.q));
        auto h = [&](const CurvePoint& p) { return elliptic_canonical_height(c.e, p, 128).to_double(); };
        const double hp = h(c.p), hq = h(c.q);
        EXPECT_NEAR(h(elliptic_point_multiply(c.e, mpz_class(2), c.p)), 4 * hp, 1e-12 * hp);
        EXPECT_NEAR(h(elliptic_point_multiply(c.e, mpz_class(3), c.p)), 9 * hp, 1e-12 * hp);
        const double sum = h(elliptic_point_add(c.e, c.p, c.q)) + h(elliptic_point_subtract(c.e, c.p, c.q));
        EXPECT_NEAR(sum, 2 * hp + 2 * hq, 1e-12 * (hp + hq));
        EXPECT_NEAR(h(elliptic_point_negate(c.e, c.p)), hp, 1e-14 * hp);
    }
}

// On y^2 = x^3 + 1, the point (2, 3) and the point at infinity are both expected to have height
// zero. The curve y^2 = x^3 has zero discriminant, so a height on it must throw.
TEST(Heights, TorsionAndRefusals) {
    const WeierstrassCurve e = short_weierstrass_curve(Rational(0), Rational(1));
    EXPECT_TRUE(elliptic_canonical_height(e, CurvePoint::at(Rational(2), Rational(3)), 64).is_zero());
    EXPECT_TRUE(elliptic_canonical_height(e, CurvePoint{}, 64).is_zero());
    // A point off the curve is refused, not given a number.
    EXPECT_THROW(elliptic_canonical_height(e, CurvePoint::at(Rational(2), Rational(4)), 64), Error);
    EXPECT_THROW(elliptic_canonical_height(short_weierstrass_curve(Rational(0), Rational(0)),
                                           CurvePoint::at(Rational(1), Rational(1)), 64),
                 Error);
    // The expected value log 7 is log max(|-7|, |2|) for x = -7/2. The y value plays no part.
    EXPECT_NEAR(elliptic_naive_height(CurvePoint::at(Rational(-7, 2), Rational(1)), 64).to_double(), std::log(7.0), 1e-15);
}

}  // namespace
}  // namespace tovalix

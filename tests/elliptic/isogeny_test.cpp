// 2-isogenies and 2-power isogeny classes: images of points lie on the
// codomain and the dual after the isogeny is multiplication by 2; the classes
// match the peer's ellisomat(E, 2) up to isomorphism, member for member.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/error.h"
#include "elliptic/curve_isomorphism.h"
#include "elliptic/isogeny.h"
#include "isogeny_fixtures.h"

namespace tovalix {
namespace {

std::string coefficients_to_string(const CurveCoefficients3& c) {
    return "[" + c[0].get_str() + "," + c[1].get_str() + "," + c[2].get_str() + "]";
}

TEST(CubicIntegerRoots, AgreeWithAScan) {
    const unsigned seed = 20261214;
    std::mt19937 gen(seed);
    for (int round = 0; round < 300; ++round) {
        mpz_class a2, a4, a6;
        if (round % 2 == 0) {
            // (x - r1)(x - r2)(x - r3) with repeated roots now and then.
            const long r1 = static_cast<long>(gen() % 41) - 20, r2 = round % 6 == 0 ? r1 : static_cast<long>(gen() % 41) - 20;
            const long r3 = static_cast<long>(gen() % 41) - 20;
            a2 = -(r1 + r2 + r3);
            a4 = r1 * r2 + r1 * r3 + r2 * r3;
            a6 = -r1 * r2 * r3;
        } else {
            a2 = static_cast<long>(gen() % 61) - 30;
            a4 = static_cast<long>(gen() % 201) - 100;
            a6 = static_cast<long>(gen() % 401) - 200;
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + " " +
                     coefficients_to_string({a2, a4, a6}));
        std::vector<mpz_class> scan;
        for (long x = -300; x <= 300; ++x) {
            const mpz_class v = ((x + a2) * x + a4) * x + a6;
            if (v == 0) scan.push_back(x);
        }
        EXPECT_EQ(monic_cubic_integer_roots(a2, a4, a6), scan);
    }
    // Roots of 40 digits, one of them next to a turning point.
    const mpz_class big("1000000000000000000000000000000000000007");
    const mpz_class r1 = -big, r2 = big, r3 = big + 1;
    EXPECT_EQ(monic_cubic_integer_roots(-(r1 + r2 + r3), r1 * r2 + r1 * r3 + r2 * r3, -r1 * r2 * r3),
              (std::vector<mpz_class>{r1, r2, r3}));
}

// The 2-isogenies of curves with points of infinite order: images lie on the
// codomain, the kernel goes to O, and the dual after the isogeny is [2].
TEST(TwoIsogeny, ImagesAndDual) {
    struct Case {
        long a2, a4, a6;
        long px, py;  // a point of infinite order
    };
    const Case cases[] = {
        {0, -2, 0, 2, 2},     // one kernel, (0, 0)
        {0, -25, 0, -4, 6},   // the congruent-number curve of 5: three kernels
        {-1, -6, 0, -1, 2},   // x (x - 3)(x + 2)
    };
    for (const Case& c : cases) {
        const CurveCoefficients3 coeffs = {mpz_class(c.a2), mpz_class(c.a4), mpz_class(c.a6)};
        const WeierstrassCurve e = curve_from_a2_a4_a6(coeffs);
        SCOPED_TRACE(curve_to_string(e));
        const CurvePoint p = CurvePoint::at(Rational(c.px), Rational(c.py));
        ASSERT_TRUE(is_on_curve(e, p));
        for (const mpz_class& x0 : monic_cubic_integer_roots(coeffs[0], coeffs[1], coeffs[2])) {
            SCOPED_TRACE("kernel x0 = " + x0.get_str());
            const CurvePoint kernel = CurvePoint::at(Rational(x0), Rational(0));
            const TwoIsogeny phi = elliptic_curve_2_isogeny(e, kernel);
            EXPECT_TRUE(phi.codomain.a1.is_zero() && phi.codomain.a3.is_zero() && phi.codomain.a6.is_zero());
            EXPECT_TRUE(phi.image(kernel).infinity);
            EXPECT_TRUE(phi.image(CurvePoint{}).infinity);
            for (long k = -3; k <= 3; ++k) {
                const CurvePoint q = elliptic_point_multiply(e, mpz_class(k), p);
                for (const CurvePoint& shifted : {q, elliptic_point_add(e, q, kernel)}) {
                    const CurvePoint image = phi.image(shifted);
                    EXPECT_TRUE(is_on_curve(phi.codomain, image)) << point_to_string(shifted);
                    EXPECT_EQ(phi.dual_image(image), elliptic_point_multiply(e, mpz_class(2), shifted))
                        << point_to_string(shifted);
                }
            }
        }
    }
}

TEST(TwoIsogeny, PartExamplesAndRefusals) {
    const WeierstrassCurve e = curve_from_a2_a4_a6({mpz_class(0), mpz_class(-1), mpz_class(0)});
    const TwoIsogeny one = elliptic_curve_2_isogeny(e, CurvePoint::at(Rational(1), Rational(0)));
    EXPECT_EQ(curve_to_string(one.codomain), "[0, -6, 0, 1, 0]");
    EXPECT_EQ(one.image(CurvePoint::at(Rational(0), Rational(0))), CurvePoint::at(Rational(0), Rational(0)));
    EXPECT_EQ(one.image(CurvePoint::at(Rational(-1), Rational(0))), CurvePoint::at(Rational(0), Rational(0)));
    const TwoIsogeny zero = elliptic_curve_2_isogeny(e, CurvePoint::at(Rational(0), Rational(0)));
    EXPECT_EQ(curve_to_string(zero.codomain), "[0, 0, 0, 4, 0]");
    EXPECT_THROW(elliptic_curve_2_isogeny(e, CurvePoint::at(Rational(2), Rational(0))), Error);
    EXPECT_THROW(elliptic_curve_2_isogeny(e, CurvePoint::at(Rational(1), Rational(1))), Error);
    EXPECT_THROW(elliptic_curve_2_isogeny(e, CurvePoint{}), Error);
    const WeierstrassCurve general{Rational(1), Rational(0), Rational(0), Rational(0), Rational(1)};
    EXPECT_THROW(elliptic_curve_2_isogeny(general, CurvePoint::at(Rational(-1), Rational(0))), Error);
    EXPECT_THROW(elliptic_curve_2_isogeny(curve_from_a2_a4_a6({mpz_class(0), mpz_class(0), mpz_class(0)}),
                                          CurvePoint::at(Rational(0), Rational(0))),
                 Error);
}

// Each class has as many curves as the peer's, and every member is
// isomorphic to exactly one of the peer's (given by c4 and c6).
TEST(IsogenyClass, MatchesThePeerUpToIsomorphism) {
    const auto rows = elliptic_test::isogeny_fixtures("class");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.substr(0, 120));
        const CurveCoefficients3 input = {row.integer(0), row.integer(1), row.integer(2)};
        const std::vector<CurveCoefficients3> mine = elliptic_isogeny_class_2power(input);
        const std::size_t count = row.integer(3).get_ui();
        ASSERT_EQ(mine.size(), count);
        EXPECT_EQ(mine.front(), input);
        std::vector<int> matched(count, 0);
        for (const CurveCoefficients3& c : mine) {
            SCOPED_TRACE(coefficients_to_string(c));
            const WeierstrassCurve e = curve_from_a2_a4_a6(c);
            int hits = 0;
            for (std::size_t k = 0; k < count; ++k) {
                const WeierstrassCurve peer =
                    curve_from_a2_a4_a6({mpz_class(0), -27 * row.integer(4 + 2 * k), -54 * row.integer(5 + 2 * k)});
                if (curves_isomorphic_over_q(e, peer)) {
                    ++hits;
                    ++matched[k];
                }
            }
            EXPECT_EQ(hits, 1);
        }
        for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(matched[k], 1) << "peer member " << k;
    }
}

// Was: repeats were recognised by equal coefficients, so y^2 = x^3 - x got
// six curves (two translates counted again) and y^2 = x^3 + 1 listed itself.
TEST(IsogenyClass, TranslatesAreNoNewCurves) {
    EXPECT_EQ(elliptic_isogeny_class_2power({mpz_class(0), mpz_class(-1), mpz_class(0)}).size(), 4u);
    const auto j0 = elliptic_isogeny_class_2power({mpz_class(0), mpz_class(0), mpz_class(1)});
    ASSERT_EQ(j0.size(), 2u);
    EXPECT_FALSE(curves_isomorphic_over_q(curve_from_a2_a4_a6(j0[0]), curve_from_a2_a4_a6(j0[1])));
    EXPECT_THROW(elliptic_isogeny_class_2power({mpz_class(0), mpz_class(0), mpz_class(0)}), Error);
}

}  // namespace
}  // namespace tovalix

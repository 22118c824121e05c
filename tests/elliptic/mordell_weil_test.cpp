// Mordell-Weil generators against PARI/GP (data/mordell_weil_fixtures.txt,
// made by data/mordell_weil_fixtures.gp): ranks, regulators of saturated
// generators, and the height pairing's invariants under LLL reduction.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "base/error.h"
#include "elliptic/local_reduction.h"
#include "elliptic/mordell_weil.h"
#include "tests/elliptic/elliptic_test_support.h"
#include "tests/elliptic/isogeny_fixtures.h"

namespace tovalix {
namespace {

struct MordellWeilFixture {
    WeierstrassCurve curve;
    long rank = 0;
    double regulator = 0;
    std::vector<CurvePoint> generators;  // PARI's
    std::string text;
};

std::vector<MordellWeilFixture> mordell_weil_fixtures() {
    std::vector<MordellWeilFixture> out;
    for (const elliptic_test::FixtureLine& line : elliptic_test::fixture_lines(TOVALIX_MORDELL_WEIL_FIXTURES, 4)) {
        const std::vector<std::string>& fields = line.fields;
        MordellWeilFixture m;
        using elliptic_test::rational_of;
        m.curve = elliptic_test::curve_of(fields[0]);
        std::stringstream(fields[1]) >> m.rank;
        std::stringstream(fields[2]) >> m.regulator;
        std::stringstream ps(fields[3]);
        std::string x, y;
        while (ps >> x >> y) m.generators.push_back(CurvePoint::at(rational_of(x), rational_of(y)));
        m.text = line.text;
        out.push_back(std::move(m));
    }
    return out;
}

bool is_positive_definite(const HeightMatrix& h) {
    // Sylvester: every leading minor positive.
    for (std::size_t k = 1; k <= h.size(); ++k) {
        HeightMatrix minor(k, std::vector<double>(k));
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t j = 0; j < k; ++j) minor[i][j] = h[i][j];
        if (height_matrix_determinant(minor) <= 0) return false;
    }
    return true;
}

TEST(MordellWeil, GeneratorsMatchPari) {
    const auto fixtures = mordell_weil_fixtures();
    ASSERT_GE(fixtures.size(), 10u);
    for (const auto& m : fixtures) {
        SCOPED_TRACE(m.text);
        const MordellWeilVerification v = verify_mordell_weil_rank(m.curve, 400);
        ASSERT_EQ(static_cast<long>(v.generators.size()), m.rank);
        for (const CurvePoint& p : v.generators) {
            EXPECT_TRUE(is_on_curve(m.curve, p)) << point_to_string(p);
            EXPECT_EQ(elliptic_point_order_bounded(m.curve, p, 12), 0) << point_to_string(p) << " is torsion";
        }
        EXPECT_TRUE(is_positive_definite(v.heights));
        // Saturated lattices of the same rank have the same regulator.
        EXPECT_NEAR(v.regulator, m.regulator, 1e-12 * m.regulator);
        // The descent bound, where there is one, is met: the rank is proved.
        if (v.rank_bound >= 0) {
            EXPECT_TRUE(v.rank_proven()) << "bound " << v.rank_bound;
        }
        // The index is proved prime to 2 .. 97, except where the torsion
        // holds E[2] (E(F_l)/2 is never cyclic there) .
        for (unsigned long p : v.unsaturated_primes) EXPECT_EQ(p, 2u) << "not proved saturated at " << p;
    }
}

// The ranks and regulators of the isogeny tests' peer table: scaled and
// translated models of the curves above among them.
TEST(MordellWeil, RanksAndRegulatorsOfThePeerTable) {
    for (const auto& f : elliptic_test::isogeny_fixtures("mw")) {
        SCOPED_TRACE(f.text);
        const WeierstrassCurve e{Rational(f.integer(0)), Rational(f.integer(1)), Rational(f.integer(2)),
                                 Rational(f.integer(3)), Rational(f.integer(4))};
        const MordellWeilVerification v = verify_mordell_weil_rank(e, 400);
        EXPECT_EQ(static_cast<long>(v.generators.size()), f.integer(5).get_si());
        const double regulator = std::stod(f.fields.at(6));
        EXPECT_NEAR(v.regulator, regulator, 1e-12 * regulator);
    }
}

TEST(MordellWeil, HeightMatrixOfPariGeneratorsHasPariDeterminant) {
    for (const auto& m : mordell_weil_fixtures()) {
        SCOPED_TRACE(m.text);
        const HeightMatrix h = height_pairing_matrix(m.curve, m.generators);
        EXPECT_NEAR(height_matrix_determinant(h), m.regulator, 1e-12 * m.regulator);
        EXPECT_NEAR(elliptic_regulator(m.curve, m.generators), m.regulator, 1e-12 * m.regulator);
        for (std::size_t i = 0; i < h.size(); ++i)
            for (std::size_t j = 0; j < h.size(); ++j) EXPECT_EQ(h[i][j], h[j][i]);
    }
}

// 5077a1: y^2 + y = x^3 - 7x + 6 with generators P, Q, R.
WeierstrassCurve curve_5077a1() { return WeierstrassCurve{Rational(0), Rational(0), Rational(1), Rational(-7), Rational(6)}; }

TEST(MordellWeil, ReductionKeepsTheLatticeAndLowersTheTrace) {
    const WeierstrassCurve e = curve_5077a1();
    const CurvePoint p = CurvePoint::at(Rational(1), Rational(-1)), q = CurvePoint::at(Rational(2), Rational(-1)),
                     r = CurvePoint::at(Rational(0), Rational(-3));
    // A skewed basis of the same lattice: (P + 3Q - R, Q + 2R, R).
    const CurvePoint a = elliptic_point_subtract(e, elliptic_point_add(e, p, elliptic_point_multiply(e, 3, q)), r);
    const CurvePoint b = elliptic_point_add(e, q, elliptic_point_multiply(e, 2, r));
    const std::vector<CurvePoint> skewed{a, b, r};
    const HeightMatrix before = height_pairing_matrix(e, skewed);
    const std::vector<CurvePoint> reduced = reduce_generators_lll(e, skewed);
    ASSERT_EQ(reduced.size(), 3u);
    const HeightMatrix after = height_pairing_matrix(e, reduced);
    EXPECT_NEAR(std::fabs(height_matrix_determinant(after)), height_matrix_determinant(before), 1e-12);
    EXPECT_LT(after[0][0] + after[1][1] + after[2][2], before[0][0] + before[1][1] + before[2][2]);
    // A dependent list loses its dependence, a torsion point is dropped.
    const std::vector<CurvePoint> dependent{p, q, elliptic_point_add(e, p, q)};
    EXPECT_EQ(reduce_generators_lll(e, dependent).size(), 2u);
}

TEST(MordellWeil, AMultipleInTheBasisIsFoundAtItsPrime) {
    const WeierstrassCurve e = curve_5077a1();
    const GlobalReduction g = global_reduction(e);
    const CurvePoint p = CurvePoint::at(Rational(1), Rational(-1)), q = CurvePoint::at(Rational(2), Rational(-1)),
                     r = CurvePoint::at(Rational(0), Rational(-3));
    EXPECT_TRUE(lattice_p_saturated(g, e, {p, q, r}, 3));
    // <3P + Q, Q, R> has index 3.
    const std::vector<CurvePoint> index3{elliptic_point_add(e, elliptic_point_multiply(e, 3, p), q), q, r};
    EXPECT_FALSE(lattice_p_saturated(g, e, index3, 3));
    EXPECT_TRUE(lattice_p_saturated(g, e, index3, 2));
    EXPECT_THROW(lattice_p_saturated(g, e, index3, 4), Error);
}

TEST(MordellWeil, RegulatorOfDependentOrTorsionPointsIsZero) {
    const WeierstrassCurve e = curve_5077a1();
    const CurvePoint p = CurvePoint::at(Rational(1), Rational(-1));
    EXPECT_NEAR(elliptic_regulator(e, {p, elliptic_point_multiply(e, 2, p)}), 0, 1e-15);
    EXPECT_EQ(elliptic_regulator(e, {}), 1);
    // y^2 = x^3 + 1: (2, 3) has order 6; (3, 5) on y^2 = x^3 - 2 is not torsion.
    const WeierstrassCurve e1 = short_weierstrass_curve(Rational(0), Rational(1));
    EXPECT_NEAR(elliptic_regulator(e1, {CurvePoint::at(Rational(2), Rational(3))}), 0, 1e-30);
}

// A descent bound of 3 for 5077a1 is met: the rank is proved; a bound of 2
// is contradicted by the points, which is an error, not a silent answer.
TEST(MordellWeil, DescentBoundIsMetOrContradicted) {
    EXPECT_TRUE(verify_mordell_weil_rank(curve_5077a1(), 400, 3).rank_proven());
    EXPECT_FALSE(verify_mordell_weil_rank(curve_5077a1(), 400, -1).rank_proven());
    EXPECT_THROW(verify_mordell_weil_rank(curve_5077a1(), 400, 2), Error);
}

TEST(MordellWeil, RefusesWhatItCannotMeasure) {
    const WeierstrassCurve singular{Rational(0), Rational(0), Rational(0), Rational(0), Rational(0)};
    EXPECT_THROW(verify_mordell_weil_rank(singular, 400), Error);
    const WeierstrassCurve half{Rational(0), Rational(0), Rational(0), Rational(1, 2), Rational(1)};
    EXPECT_THROW(verify_mordell_weil_rank(half, 400), Error);
    EXPECT_THROW(verify_mordell_weil_rank(curve_5077a1(), 20000), Error);
    const CurvePoint off = CurvePoint::at(Rational(1), Rational(1));
    EXPECT_THROW(height_pairing_matrix(curve_5077a1(), {off}), Error);
    EXPECT_THROW(reduce_generators_lll(curve_5077a1(), {off, off}), Error);
}

}  // namespace
}  // namespace tovalix

// Rank bounds by 2-isogeny descent against ranks PARI/GP's ellrank proves
// (lower bound = upper bound there), the full 2-descent against its 2-Selmer
// ranks (data/selmer_fixtures.txt, made by data/selmer_fixtures.gp), and the
// binary quartics and their local solubility.
#include <gtest/gtest.h>

#include <sstream>

#include "base/error.h"
#include "elliptic/binary_quartic.h"
#include "elliptic/two_descent.h"
#include "tests/elliptic/elliptic_test_support.h"
#include "tests/support/cpu_time.h"

namespace tovalix {
namespace {

TEST(TwoDescent, BoundsHoldTheProvenRanks) {
    struct Case {
        long a, b, rank;
    };
    // ellrank(ellinit([a, b]))[1..2] = [rank, rank] for each.
    std::vector<Case> cases = {{-1, 0, 0},    {-2, 0, 1},     {-4, 0, 0},  {-25, 0, 1},       {0, 1, 0},
                               {-10201, 0, 1}, {-1386747, 368636886, 0},   {25, 0, 0},        {-3, 0, 0},
                               {-27, 0, 0},   {-40, -39, 1},  {-11, 14, 0}, {6, -7, 0},       {-1156, 0, 2},
                               {-3136, 0, 1}};
    const long congruent_ranks[31] = {0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1,
                                      0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1};
    for (long n = 1; n <= 30; ++n) cases.push_back({-n * n, 0, congruent_ranks[n]});
    int sharp = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("y^2 = x^3 + " + std::to_string(c.a) + " x + " + std::to_string(c.b));
        const RankBound r = elliptic_rank_bound(short_weierstrass_curve(Rational(c.a), Rational(c.b)));
        EXPECT_GE(r.upper, c.rank) << r.to_string();
        if (r.upper == c.rank) ++sharp;
    }
    // Ш[2] is trivial for nearly all of them, so the bound is mostly the rank.
    EXPECT_GE(sharp, static_cast<int>(cases.size()) - 4);
}

TEST(TwoDescent, LargePrimesOfTheDiscriminantAreQuick) {
    // y^2 = x^3 - 101^2 x: the local tests at 101 are Hensel lifts, not a search of 101^8 residues.
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
    const RankBound r = elliptic_rank_bound(short_weierstrass_curve(Rational(-10201), Rational(0)));
    EXPECT_EQ(r.upper, 1);
    EXPECT_LT(cpu.seconds(), 2.0 * test_support::kSanitizerSlowdown);
}

TEST(TwoDescent, RefusesWhatItCannotBound) {
    // Singular: an error, never a negative "rank".
    EXPECT_THROW(elliptic_rank_bound(short_weierstrass_curve(Rational(0), Rational(0))), Error);
    EXPECT_THROW(full_two_descent(short_weierstrass_curve(Rational(0), Rational(0))), Error);
    // The full descent is for curves without rational 2-torsion, and says so.
    try {
        (void)full_two_descent(short_weierstrass_curve(Rational(-1), Rational(0)));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
    }
}

TEST(TwoDescent, IsogenyDescentFindsAPointWhenTheBoundIsOne) {
    // y^2 = x^3 - 2x has rank 1 and the point (-1, 1).
    const WeierstrassCurve e = short_weierstrass_curve(Rational(-2), Rational(0));
    const RankBound r = elliptic_rank_bound(e);
    EXPECT_TRUE(r.proved());
    EXPECT_EQ(r.to_string(), "rank = 1");
    ASSERT_EQ(r.points.size(), 1u);
    EXPECT_TRUE(is_on_curve(e, r.points[0]));
    EXPECT_EQ(elliptic_point_order_bounded(e, r.points[0], 12), 0);
}

struct SelmerFixture {
    WeierstrassCurve curve;
    long rank_low = 0, rank_high = 0, selmer = 0;
    std::string text;
};

std::vector<SelmerFixture> selmer_fixtures() {
    std::vector<SelmerFixture> out;
    for (const elliptic_test::FixtureLine& line : elliptic_test::fixture_lines(TOVALIX_SELMER_FIXTURES, 4)) {
        const std::vector<std::string>& fields = line.fields;
        SelmerFixture x;
        x.curve = elliptic_test::curve_of(fields[0]);
        std::stringstream(fields[1]) >> x.rank_low;
        std::stringstream(fields[2]) >> x.rank_high;
        std::stringstream(fields[3]) >> x.selmer;
        x.text = line.text;
        out.push_back(std::move(x));
    }
    return out;
}

TEST(TwoDescent, FullDescentMatchesPariSelmerRanks) {
    const auto fixtures = selmer_fixtures();
    ASSERT_GT(fixtures.size(), 100u);
    std::size_t proved = 0;
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.text);
        const RankBound r = full_two_descent(f.curve);
        EXPECT_EQ(r.selmer, f.selmer);
        EXPECT_EQ(r.upper, r.selmer);
        EXPECT_LE(r.lower, f.rank_high);
        EXPECT_GE(r.upper, f.rank_low);
        // The points lie on the curve and have infinite order.
        for (const auto& p : r.points) {
            EXPECT_TRUE(is_on_curve(f.curve, p)) << point_to_string(p);
            EXPECT_EQ(elliptic_point_order_bounded(f.curve, p, 12), 0) << point_to_string(p);
        }
        if (r.proved()) ++proved;
        else
            EXPECT_NE(r.to_string().find("≤"), std::string::npos);
    }
    // Small points are nearly always there, so the rank is mostly proved.
    EXPECT_GE(proved, fixtures.size() * 3 / 4);
}

TEST(TwoDescent, RanksOfTheNamedCurves) {
    struct Case {
        long a, b;
        const char* text;
    };
    // 37a1, 389a1 and 5077a1 (short models): rank 1, 2, 3 proved by points;
    // 571a1: Sha[2] of order 4 leaves the bound 2 over rank 0.
    const Case cases[] = {{-16, 16, "rank = 1"},
                          {-3024, 46224, "rank = 2"},
                          {-112, 400, "rank = 3"},
                          {-1204416, -508759920, "rank ≤ 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(elliptic_rank_bound(short_weierstrass_curve(Rational(c.a), Rational(c.b))).to_string(), c.text);
    }
}

IntegerQuartic quartic_of(long a, long b, long c, long d, long e) {
    return IntegerQuartic{mpz_class(e), mpz_class(d), mpz_class(c), mpz_class(b), mpz_class(a)};
}

// g(p x + q z, r x + s z).
IntegerQuartic transformed(const IntegerQuartic& g, long p, long q, long r, long s) {
    // Coefficients of (p x + q)^i (r x + s)^(4 - i), i = 0..4, summed with g's.
    IntegerQuartic out{};
    for (int i = 0; i <= 4; ++i) {
        std::array<mpz_class, 5> prod{};
        prod[0] = 1;
        int deg = 0;
        auto times = [&](long u, long v) {  // by (u x + v)
            for (int k = deg + 1; k >= 0; --k)
                prod[static_cast<std::size_t>(k)] =
                    (k > 0 ? u * prod[static_cast<std::size_t>(k - 1)] : mpz_class(0)) +
                    (k <= deg ? v * prod[static_cast<std::size_t>(k)] : mpz_class(0));
            ++deg;
        };
        for (int k = 0; k < i; ++k) times(p, q);
        for (int k = i; k < 4; ++k) times(r, s);
        for (int k = 0; k <= 4; ++k)
            out[static_cast<std::size_t>(k)] += g[static_cast<std::size_t>(i)] * prod[static_cast<std::size_t>(k)];
    }
    return out;
}

TEST(BinaryQuartics, RootsAndInvariants) {
    EXPECT_EQ(quartic_real_root_count(quartic_of(1, 0, 0, 0, 1)), 0);
    EXPECT_EQ(quartic_real_root_count(quartic_of(1, 0, -5, 0, 4)), 4);
    EXPECT_EQ(quartic_real_root_count(quartic_of(1, 0, 0, 0, -1)), 2);
    EXPECT_TRUE(quartic_has_rational_root(quartic_of(2, 0, 0, 0, -2)));
    EXPECT_FALSE(quartic_has_rational_root(quartic_of(1, 0, 0, 0, -2)));
    EXPECT_TRUE(quartic_has_rational_root(quartic_of(16, 0, 0, 0, -1)));
    EXPECT_FALSE(quartic_has_rational_root(quartic_of(4, 0, 0, 0, -1)));
    // A unimodular change of variables keeps I and J and the class.
    const IntegerQuartic g = quartic_of(-1, 0, -6, 8, 3);
    const std::array<std::array<long, 4>, 4> moves{{{1, 2, 0, 1}, {2, 1, 1, 1}, {0, 1, -1, 0}, {1, -3, 1, -2}}};
    for (const auto& m : moves) {
        const IntegerQuartic h = transformed(g, m[0], m[1], m[2], m[3]);
        EXPECT_EQ(quartic_invariant_i(h), quartic_invariant_i(g));
        EXPECT_EQ(quartic_invariant_j(h), quartic_invariant_j(g));
        EXPECT_TRUE(quartics_equivalent(g, h, quartic_invariant_i(g), quartic_invariant_j(g)));
    }
}

TEST(BinaryQuartics, EnumerationWithInvariantsOfXCubedMinusTwo) {
    // I = 0, J = 3456: among the reduced quartics are these five.
    std::vector<IntegerQuartic> found;
    enumerate_quartics(mpz_class(0), mpz_class(3456), [&](const IntegerQuartic& g) { found.push_back(g); });
    for (const auto& g : {quartic_of(-2, 0, 0, 8, 0), quartic_of(-1, -2, 24, 96, 96), quartic_of(-1, 0, -6, 8, 3),
                          quartic_of(-1, 2, 24, 46, 25), quartic_of(1, 0, -18, 40, -27)})
        EXPECT_NE(std::find(found.begin(), found.end(), g), found.end()) << g[4] << " " << g[3] << " " << g[2];
    for (const auto& g : found) {
        EXPECT_EQ(quartic_invariant_i(g), 0);
        EXPECT_EQ(quartic_invariant_j(g), 3456);
    }
    EXPECT_THROW(enumerate_quartics(mpz_class(1), mpz_class(2), [](const IntegerQuartic&) {}), Error);
}

TEST(BinaryQuartics, PointsMapToTheJacobian) {
    // y^2 = -x^4 - 6x^2 + 8x + 3 at x = 1: 4; its image lies on Y^2 = X^3 - 27*3456.
    const IntegerQuartic g = quartic_of(-1, 0, -6, 8, 3);
    const auto p = quartic_point_on_jacobian(g, mpz_class(1), mpz_class(1));
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(is_on_curve(short_weierstrass_curve(Rational(0), Rational(-27 * 3456)), *p));
    EXPECT_FALSE(quartic_point_on_jacobian(g, mpz_class(2), mpz_class(1)).has_value());  // g(2) = -21
}

TEST(TwoDescent, LocalSolubilityOfQuartics) {
    struct Case {
        IntegerQuartic g;  // c0 .. c4
        long p;
        bool soluble;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 1}, 3, true},    // x^4 + 1: 1 is a square
        {{3, 0, 0, 0, 1}, 2, true},    // x^4 + 3 at x = 1: 4
        {{-1, 0, 0, 0, -1}, 3, true},  // -(x^4 + 1) at x = 1: -2 = 1 mod 3
        {{-1, 0, 0, 0, -1}, 2, false}, // -(x^4 + 1) over Q_2: -1, -2 or 7 mod 8, also at infinity
        {{3, 0, 0, 0, 3}, 3, false},   // 3(x^4 + 1): valuation 1 or 1 + unit non-square
        {{2, 0, 0, 0, -1}, 2, true},   // 2 - x^4 at x = 1
        {{-2, 0, 0, 0, 1}, 7, true},   // x^4 - 2: 2 = 3^2 mod 7 has a fourth root? x = 2: 14
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.g[4].get_str() + " x^4 + " + c.g[0].get_str() + " at " + std::to_string(c.p));
        EXPECT_EQ(quartic_locally_soluble(c.g, mpz_class(c.p)), c.soluble);
    }
}

}  // namespace
}  // namespace tovalix

// Rank bounds by 2-isogeny descent against ranks PARI/GP's ellrank proves
// (lower bound = upper bound there), and local solubility of quartics.
#include <gtest/gtest.h>

#include <chrono>

#include "base/error.h"
#include "elliptic/two_descent.h"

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
    const auto start = std::chrono::steady_clock::now();
    const RankBound r = elliptic_rank_bound(short_weierstrass_curve(Rational(-10201), Rational(0)));
    EXPECT_EQ(r.upper, 1);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
}

TEST(TwoDescent, RefusesWhatItCannotBound) {
    // Singular: an error, never a negative "rank".
    EXPECT_THROW(elliptic_rank_bound(short_weierstrass_curve(Rational(0), Rational(0))), Error);
    // No rational 2-torsion (37a1): the full descent is not available, and it says so.
    try {
        (void)elliptic_rank_bound(short_weierstrass_curve(Rational(-16), Rational(16)));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 405);
    }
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

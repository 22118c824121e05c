// Galois groups of small degree against PARI/GP's polgalois, and the inputs
// that get no name.
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "field_test_util.h"
#include "numberfield/galois_group.h"

namespace tovalix {
namespace {

using testing_nf::upoly;

struct GaloisCase {
    const char* name;
    std::vector<Rational> f;  // c0, c1, ...
    const char* group;
};

// Every group as polgalois names it (PARI/GP 2.15): S2 is C2, E(4) V4,
// F(5) = 5:4 F20. Sextics other than A6 and S6 have no name here.
TEST(GaloisGroup, EqualsThePeer) {
    const std::vector<GaloisCase> cases = {
        {"x^2 + 1", {1, 0, 1}, "C2"},
        {"4x^2 + 1", {1, 0, 4}, "C2"},
        {"x^3 - 2", {-2, 0, 0, 1}, "S3"},
        {"x^3 - 3x + 1", {1, -3, 0, 1}, "A3"},
        {"x^4 + 1", {1, 0, 0, 0, 1}, "V4"},
        {"x^4 - 10x^2 + 1", {1, 0, -10, 0, 1}, "V4"},
        {"x^4 + 8x + 12", {12, 8, 0, 0, 1}, "A4"},
        {"x^4 + x + 1", {1, 1, 0, 0, 1}, "S4"},
        {"x^4 - 2", {-2, 0, 0, 0, 1}, "D4"},
        {"x^4 - 3", {-3, 0, 0, 0, 1}, "D4"},
        {"x^4 + x^3 + x^2 + x + 1", {1, 1, 1, 1, 1}, "C4"},
        // Cyclic quartics the resolvent's root alone calls D4: only with the
        // discriminant (Kappe-Warren) is the test right.
        {"x^4 - 4x^2 + 2", {2, 0, -4, 0, 1}, "C4"},
        {"x^4 + 5x^2 + 5", {5, 0, 5, 0, 1}, "C4"},
        {"x^4 + 4x^2 + 2", {2, 0, 4, 0, 1}, "C4"},
        {"x^5 - x - 1", {-1, -1, 0, 0, 0, 1}, "S5"},
        {"x^5 + x^3 + 1", {1, 0, 0, 1, 0, 1}, "S5"},
        {"x^5 - 10x^3 + 5x - 3", {-3, 5, 0, -10, 0, 1}, "S5"},
        {"3x^5 - x - 1", {-1, -1, 0, 0, 0, 3}, "S5"},
        {"x^5/2 - x - 1", {-1, -1, 0, 0, 0, Rational(1, 2)}, "S5"},
        {"x^5 - 2", {-2, 0, 0, 0, 0, 1}, "F20"},
        {"x^5 + 15x + 12", {12, 15, 0, 0, 0, 1}, "F20"},
        {"x^5 + x^4 - 4x^3 - 3x^2 + 3x + 1", {1, 3, -3, -4, 1, 1}, "C5"},
        {"x^5 - 110x^3 - 55x^2 + 2310x + 979", {979, 2310, -55, -110, 0, 1}, "C5"},
        {"x^5 + 20x + 16", {16, 20, 0, 0, 0, 1}, "A5"},
        {"x^5 - 5x + 12", {12, -5, 0, 0, 0, 1}, "D5"},
        {"x^5 + 11x + 44", {44, 11, 0, 0, 0, 1}, "D5"},
        {"x^6 + x + 1", {1, 1, 0, 0, 0, 0, 1}, "S6"},
        {"x^6 - x^5 - 1", {-1, 0, 0, 0, 0, -1, 1}, "S6"},
        {"x^6 + 24x - 20", {-20, 24, 0, 0, 0, 0, 1}, "A6"},
        {"x^6 + x^5 + ... + 1 (C6)", {1, 1, 1, 1, 1, 1, 1}, "Unknown"},
        {"x^6 - 2 (D6)", {-2, 0, 0, 0, 0, 0, 1}, "Unknown"},
        // S3 wr 2 shows 6-cycles and 3-cycles (modulo 3 and 31) but no
        // 5-cycle: it was once called S6.
        {"(x^3 - x - 1)^2 - 2", {-1, 2, 1, -2, -2, 0, 1}, "Unknown"},
        {"x^7 - 2", {-2, 0, 0, 0, 0, 0, 0, 1}, "Unknown"},
        {"x - 5", {-5, 1}, "C1"},
        {"7", {7}, "C1"},
    };
    for (const GaloisCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(galois_group_name(galois_group_id(upoly(c.f))), c.group);
    }
}

// A reducible polynomial has no transitive group: x^3 - x was once "A3" and
// 2x^2 + x "C2".
TEST(GaloisGroup, RefusesReducibleAndZero) {
    const std::vector<std::vector<Rational>> reducible = {
        {0, -1, 0, 1}, {0, 1, 2}, {-1, 0, 0, 0, 1}, {1, 0, 2, 0, 1}, {-4, 0, 1}};
    for (const auto& f : reducible) {
        SCOPED_TRACE(upoly(f).to_string());
        EXPECT_THROW(galois_group_id(upoly(f)), Error);
    }
    EXPECT_THROW(galois_group_id(upoly({})), Error);
    EXPECT_STREQ(galois_group_name(16), "Unknown");
    EXPECT_STREQ(galois_group_name(1000), "Unknown");
}

// The stem-field orbits are the point stabiliser's: trivial for a Galois
// quintic, of order 2 for D5.
TEST(GaloisGroup, OrbitsOverTheStemField) {
    EXPECT_EQ(factor_degrees_over_stem_field(upoly({1, 3, -3, -4, 1, 1})), (std::vector<unsigned>{1, 1, 1, 1, 1}));
    EXPECT_EQ(factor_degrees_over_stem_field(upoly({12, -5, 0, 0, 0, 1})), (std::vector<unsigned>{1, 2, 2}));
    EXPECT_EQ(factor_degrees_mod_p(upoly({12, -5, 0, 0, 0, 1}), 3), (std::vector<unsigned>{1, 2, 2}));
}

// disc(prod (x - r_i)) = prod_(i<j) (r_i - r_j)^2 is a square; x^3 - 2
// (-108), x^2 - 2 (8) and x^2 + 1 (-4) have none; the cyclic cubic
// x^3 - 3x + 1 has discriminant 81.
TEST(GaloisGroup, DiscriminantSquareAgainstItsRoots) {
    const std::vector<std::vector<long>> root_sets = {{1, 2}, {-3, 0, 5}, {1, 4, 9, 16}, {2, 2, 7}};
    for (const auto& roots : root_sets) {
        std::vector<Rational> f{1};
        for (long r : roots) {
            std::vector<Rational> g(f.size() + 1);
            for (std::size_t i = 0; i < f.size(); ++i) {
                g[i] -= f[i] * Rational(r);
                g[i + 1] += f[i];
            }
            f = std::move(g);
        }
        SCOPED_TRACE(upoly(f).to_string());
        EXPECT_TRUE(discriminant_is_square(upoly(f)));
    }
    EXPECT_TRUE(discriminant_is_square(upoly({1, -3, 0, 1})));
    EXPECT_FALSE(discriminant_is_square(upoly({-2, 0, 0, 1})));
    EXPECT_FALSE(discriminant_is_square(upoly({-2, 0, 1})));
    EXPECT_FALSE(discriminant_is_square(upoly({1, 0, 1})));
}

}  // namespace
}  // namespace tovalix

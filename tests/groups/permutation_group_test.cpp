// Tests of stabiliser chains: orders, bases, membership and equality.
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/random.h"
#include "groups/group_closures.h"
#include "groups/permutation_group.h"
#include "tests/groups/group_fixtures.h"

namespace tovalix {
namespace {

using test::factorial;
using test::named;

// Orders are compared as decimal text through get_str, so each expected value can be written at
// any size without an integer conversion.
TEST(StabiliserChain, OrdersOfNamedAndLibraryGroups) {
    struct Case {
        const char* name;
        const char* order;
    };
    const Case cases[] = {
        {"S1", "1"},   {"S2", "2"},      {"S3", "6"},      {"S6", "720"},  {"A2", "1"},
        {"A3", "3"},   {"A6", "360"},    {"C1", "1"},      {"C6", "6"},    {"D3", "6"},
        {"D6", "12"},  {"PSL27", "168"}, {"M11", "7920"},  {"S12", "479001600"},
        {"S20", "2432902008176640000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(group_order(named(c.name)).get_str(), c.order);
    }
    // Degree 0 and a degree-5 group with an empty generator list are both trivial, so each has
    // order 1.
    EXPECT_EQ(group_order(symmetric_group(0)), 1);
    EXPECT_EQ(group_order(PermutationGroup(5, {})), 1);
    // Both 60! and 45!/2 are far past 64 bits, so these two checks need exact arbitrary-precision
    // orders.
    EXPECT_EQ(group_order(symmetric_group(60)), factorial(60));
    EXPECT_EQ(group_order(alternating_group(45)), factorial(45) / 2);
}

// The chain's orbit at each level is the orbit of the base point under the
// stabiliser of the earlier points, so |G| = |orbit| · |stabiliser| level by level.
TEST(StabiliserChain, OrbitStabiliserAtEveryLevel) {
    for (const char* name : {"S5", "A6", "D4", "PSL27", "M11"}) {
        SCOPED_TRACE(name);
        PermutationGroup g = named(name);
        // The chain is built from the generators, while h follows the successive point stabilisers
        // through point_stabiliser, so every level is checked against an independent route.
        StabiliserChain chain = schreier_sims(g.degree(), g.generators());
        PermutationGroup h = g;
        mpz_class order = group_order(g);
        for (std::size_t i = 0; i < chain.base.size(); ++i) {
            std::vector<std::size_t> orbit = group_orbit(h, chain.base[i]);
            EXPECT_EQ(orbit.size(), chain.levels[i].orbit.size());
            h = point_stabiliser(h, chain.base[i]);
            mpz_class stab = group_order(h);
            // Orbit-stabiliser at this level: for S5 with base point 0 the orbit has 5 points and
            // the stabiliser has order 24, and 5 · 24 = 120.
            EXPECT_EQ(order, stab * static_cast<unsigned long>(orbit.size()));
            order = stab;
            // Every transversal entry maps its orbit point to the base point.
            for (std::size_t k = 0; k < chain.levels[i].orbit.size(); ++k)
                EXPECT_EQ(chain.levels[i].transversal[k].apply(chain.levels[i].orbit[k]), chain.base[i]);
        }
        // Once every base point is fixed, only the identity may remain; otherwise the base would
        // be too short.
        EXPECT_EQ(order, 1);
        // The base points must come out strictly increasing.
        for (std::size_t i = 1; i < chain.base.size(); ++i) EXPECT_LT(chain.base[i - 1], chain.base[i]);
    }
    // D4 acts on 4 points; its order of 8 splits over the two base points {0, 1}.
    StabiliserChain d4 = schreier_sims(4, named("D4").generators());
    EXPECT_EQ(d4.base, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(d4.order, 8);
}

TEST(StabiliserChain, MembershipOfRandomProductsAndOutsiders) {
    // A fixed seed gives the same random products on every run.
    RandomSource rng(7);
    for (const char* name : {"A7", "D9", "PSL27", "M11"}) {
        SCOPED_TRACE(name);
        PermutationGroup g = named(name);
        SchreierSimsChain chain(g.degree(), g.generators());
        for (int round = 0; round < 30; ++round) {
            Permutation x = Permutation::identity(g.degree());
            for (int k = 0; k < 20; ++k)
                x = x.compose(g.generators()[rng.uniform(0, g.generators().size() - 1)]);
            EXPECT_TRUE(chain.contains(x));
            EXPECT_TRUE(chain.contains(x.inverse()));
        }
        // A transposition lies in none of these groups (A7, PSL(2,7) and
        // M11 are even; D9 holds no transposition for n = 9).
        EXPECT_FALSE(chain.contains(Permutation::transposition(g.degree(), 0, 1)));
        // A permutation of the wrong degree is answered false rather than raising an error.
        EXPECT_FALSE(chain.contains(Permutation::identity(g.degree() + 1)));
    }
    EXPECT_TRUE(group_contains(named("C4"), test::permutation_from_cycles(4, "(1,3)(2,4)")));
    EXPECT_FALSE(group_contains(named("C4"), test::permutation_from_cycles(4, "(1,2)")));
    // A degree-0 group with no generators still contains the degree-0 identity.
    EXPECT_TRUE(group_contains(PermutationGroup(0, {}), Permutation::identity(0)));
}

TEST(StabiliserChain, EqualityAndConstruction) {
    Permutation c = Permutation::cycle(3, {0, 1, 2});
    // c and its inverse generate the same cyclic group of order 3, while the transposition
    // generates a group of order 2.
    EXPECT_TRUE(groups_equal(PermutationGroup(3, {c}), PermutationGroup(3, {c.inverse()})));
    EXPECT_FALSE(groups_equal(PermutationGroup(3, {c}), PermutationGroup(3, {Permutation::transposition(3, 0, 1)})));
    EXPECT_TRUE(groups_equal(named("S6"), PermutationGroup(6, named("S6").generators())));
    try {
        // A degree-4 generator in a degree-3 group must throw Error 102 with this text; FAIL runs
        // only if nothing is thrown.
        PermutationGroup(3, {Permutation::identity(4)});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 102);
        EXPECT_STREQ(e.what(), "PermutationGroup: generator degree mismatch");
    }
}

// Sifting keeps the strong generating set small: the naive chain of S_n
// keeps about 2·n! Schreier generators on its last level.
TEST(StabiliserChain, StrongGeneratorsStaySmall) {
    SchreierSimsChain chain(40, symmetric_group(40).generators());
    // 40! is checked exactly, and the strong generating set must stay under 1600 elements.
    EXPECT_EQ(chain.order(), factorial(40));
    EXPECT_LT(chain.strong_generators().size(), 40u * 40u);
}

TEST(StabiliserChain, HugeDegreesAreRefusedBeforeAllocation) {
    // The unary + turns each captureless lambda into a plain function pointer, so the list has one
    // element type; size_t(-1) is the largest size_t.
    for (auto build : {+[] { symmetric_group(4000000000ull); }, +[] { cyclic(size_t(-1), 3); },
                       +[] { alternating_group(size_t(-1)); }}) {
        try {
            build();
            FAIL();
        } catch (const Error& e) {
            // Each oversized degree must be refused with code 300 and a message that names the
            // degree limit.
            EXPECT_EQ(e.code(), 300);
            EXPECT_NE(std::string(e.what()).find("TOVALIX_MAX_PERMUTATION_DEGREE"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace tovalix

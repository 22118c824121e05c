// Tests of what the named groups' structure answers without a chain: each
// fact against the chain, closure, lattice and counting algorithms on the
// built group, for every family up to a degree where those are quick; and
// the classes of S_n by cycle type against the classes found by conjugation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/error.h"
#include "groups/conjugacy_classes.h"
#include "groups/group_closures.h"
#include "groups/group_counting.h"
#include "groups/group_isomorphism.h"
#include "groups/group_series.h"
#include "groups/named_group_facts.h"
#include "groups/subgroup_lattice.h"
#include "groups/sylow.h"
#include "tests/groups/group_fixtures.h"

namespace tovalix {
namespace {

using F = GroupFamily;
using test::factorial;

std::string group_label(const NamedGroup& g) { return family_letter(g.family) + std::to_string(g.degree); }

std::vector<NamedGroup> named_groups_up_to(std::size_t sa, std::size_t cd) {
    std::vector<NamedGroup> out;
    for (std::size_t n = 0; n <= sa; ++n) out.push_back({F::kSymmetric, n}), out.push_back({F::kAlternating, n});
    for (std::size_t n = 1; n <= cd; ++n) out.push_back({F::kCyclic, n});
    for (std::size_t n = 3; n <= cd; ++n) out.push_back({F::kDihedral, n});
    return out;
}

std::vector<mpz_class> chain_orders(const std::vector<PermutationGroup>& groups) {
    std::vector<mpz_class> out;
    for (const PermutationGroup& h : groups) out.push_back(group_order(h));
    return out;
}

TEST(NamedGroupFacts, OrdersPredicatesAndClosuresAgreeWithTheAlgorithms) {
    for (const NamedGroup& named : named_groups_up_to(7, 16)) {
        SCOPED_TRACE(group_label(named));
        const PermutationGroup g = build_named_group(named);
        EXPECT_EQ(named_group_order(named), group_order(g));
        EXPECT_EQ(named_group_is_abelian(named), group_is_abelian(g));
        EXPECT_EQ(named_group_is_transitive(named), group_is_transitive(g));
        EXPECT_EQ(named_group_is_solvable(named), group_is_solvable(g));
        EXPECT_EQ(named_group_is_nilpotent(named), group_is_nilpotent(g));
        EXPECT_EQ(named_group_center_order(named), group_order(group_center(g)));
        EXPECT_EQ(named_group_commutator_order(named), group_order(commutator_subgroup(g)));
        EXPECT_EQ(named_group_derived_series_orders(named), chain_orders(derived_series(g)));
        EXPECT_EQ(named_group_orbit_count(named), burnside_orbit_count(g));
        for (uint64_t k : {0, 1, 2, 3, 5}) EXPECT_EQ(named_group_polya_count(named, k), polya_count(g, k)) << k;
        for (uint64_t p : {2, 3, 5, 7}) EXPECT_EQ(named_group_sylow_order(named, p), sylow_order(g, p)) << p;
        if (named.family == F::kCyclic || named.family == F::kDihedral) {
            EXPECT_EQ(named_group_class_count(named), conjugacy_classes(g).size());
        }
    }
}

// The lattice and automorphism searches, on the groups they list quickly.
TEST(NamedGroupFacts, SimplicitySeriesAndAutomorphismsAgreeWithTheSearches) {
    for (const NamedGroup& named : named_groups_up_to(5, 12)) {
        SCOPED_TRACE(group_label(named));
        const PermutationGroup g = build_named_group(named);
        EXPECT_EQ(named_group_is_simple(named), group_is_simple(g));
        EXPECT_EQ(named_group_composition_series_orders(named), chain_orders(composition_series(g)));
        EXPECT_EQ(named_group_automorphism_order(named), automorphism_list(g).size());
    }
    const std::vector<NamedGroup> small = named_groups_up_to(4, 8);
    for (const NamedGroup& a : small)
        for (const NamedGroup& b : small) {
            SCOPED_TRACE(group_label(a) + " " + group_label(b));
            EXPECT_EQ(named_groups_isomorphic(a, b), is_isomorphic(build_named_group(a), build_named_group(b)));
        }
}

// Where the chain of S_n would take minutes, the facts still answer at once.
TEST(NamedGroupFacts, LargeDegrees) {
    EXPECT_EQ(named_group_order({F::kSymmetric, 10000}), factorial(10000));
    EXPECT_EQ(named_group_order({F::kAlternating, 100000}), factorial(100000) / 2);
    EXPECT_TRUE(named_group_is_simple({F::kAlternating, 100000}));
    EXPECT_FALSE(named_group_is_simple({F::kSymmetric, 100000}));
    EXPECT_EQ(named_group_composition_series_orders({F::kAlternating, 10000}),
              (std::vector<mpz_class>{factorial(10000) / 2, 1}));
    // 2·100000 = 2^6·5^5: eleven steps down to 1.
    EXPECT_EQ(named_group_composition_series_orders({F::kDihedral, 100000}).size(), 12u);
    // Necklaces of 7 beads: (k^7 + 6k)/7.
    const mpz_class k = 1000000007;
    mpz_class k7;
    mpz_pow_ui(k7.get_mpz_t(), k.get_mpz_t(), 7);
    EXPECT_EQ(named_group_polya_count({F::kCyclic, 7}, 1000000007), (k7 + 6 * k) / 7);
    EXPECT_EQ(named_group_class_count({F::kDihedral, 100000}), 50003u);
}

// S0 and A0 are the trivial group on no points (the facts above check them
// against the algorithms); C0 is no cyclic group, and D1, D2 are not built
// as groups on 1 and 2 points.
TEST(NamedGroupFacts, LeastDegrees) {
    const struct {
        NamedGroup group;
        const char* error;
    } refused[] = {
        {{F::kCyclic, 0}, "'C0': C_n needs n >= 1"},
        {{F::kDihedral, 0}, "'D0': D_n is built here for n >= 3"},
        {{F::kDihedral, 1}, "'D1': D_n is built here for n >= 3"},
        {{F::kDihedral, 2}, "'D2': D_n is built here for n >= 3"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(group_label(c.group));
        try {
            build_named_group(c.group);
            ADD_FAILURE() << "built";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 100);
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    for (const NamedGroup& g : {NamedGroup{F::kSymmetric, 0}, NamedGroup{F::kAlternating, 0}}) {
        SCOPED_TRACE(group_label(g));
        const PermutationGroup built = build_named_group(g);
        EXPECT_EQ(built.degree(), 0u);
        EXPECT_EQ(group_order(built), 1);
    }
    EXPECT_NO_THROW(build_named_group({F::kDihedral, 3}));
    EXPECT_NO_THROW(build_named_group({F::kCyclic, 1}));
}

// The partition of each class by cycle type, its size and its place.
std::vector<std::size_t> partition_of(const Permutation& p) {
    std::vector<std::size_t> parts;
    std::size_t moved = 0;
    for (const auto& c : p.cycles()) parts.push_back(c.size()), moved += c.size();
    parts.resize(parts.size() + p.degree() - moved, 1);
    std::sort(parts.rbegin(), parts.rend());
    return parts;
}

TEST(SymmetricGroupClasses, CycleTypesAgainstConjugation) {
    for (std::size_t n = 0; n <= 8; ++n) {
        SCOPED_TRACE(n);
        std::vector<ClassSummary> fast = symmetric_group_classes(n);
        std::vector<ConjugacyClass> slow = conjugacy_classes(symmetric_group(n));
        ASSERT_EQ(fast.size(), slow.size());
        std::vector<std::pair<std::vector<std::size_t>, mpz_class>> a, b;
        for (const ClassSummary& c : fast) a.push_back({partition_of(c.representative), c.size});
        for (const ConjugacyClass& c : slow) b.push_back({partition_of(c.representative), mpz_class(c.size)});
        // Increasing partitions, the identity first.
        for (std::size_t k = 1; k < a.size(); ++k) EXPECT_LT(a[k - 1].first, a[k].first);
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
    std::vector<ClassSummary> s12 = symmetric_group_classes(12);
    EXPECT_EQ(s12.size(), 77u);
    mpz_class total = 0;
    for (const ClassSummary& c : s12) total += c.size;
    EXPECT_EQ(total, factorial(12));
    EXPECT_EQ(s12.back().representative.order(), 12u);
    // p(100) = 190569292 classes: refused from the count, never listed.
    try {
        symmetric_group_classes(100);
        ADD_FAILURE() << "listed";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
}

// The Sylow subgroups of the full symmetric and alternating groups are the
// wreath products, checked: inside the group, the full prime power.
TEST(Sylow, WreathProductsInTheSymmetricAndAlternatingGroups) {
    for (std::size_t n = 2; n <= 12; ++n)
        for (uint64_t p : {2, 3, 5, 7, 11})
            for (bool alternating : {false, true}) {
                SCOPED_TRACE(std::string(alternating ? "A" : "S") + std::to_string(n) + " p=" + std::to_string(p));
                PermutationGroup g = alternating ? alternating_group(n) : symmetric_group(n);
                PermutationGroup s = sylow_subgroup(g, p);
                SchreierSimsChain chain(g.degree(), g.generators());
                for (const Permutation& x : s.generators()) EXPECT_TRUE(chain.contains(x));
                EXPECT_EQ(group_order(s), sylow_order(g, p));
                EXPECT_TRUE(group_order(s) == 1 || group_is_p_group(s, p));
            }
}

}  // namespace
}  // namespace tovalix

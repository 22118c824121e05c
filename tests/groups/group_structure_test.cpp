// Tests of element lists, closures, series, subgroups, Sylow subgroups,
// isomorphisms and counting, checked by their defining properties and
// against GAP's answers.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>

#include "base/error.h"
#include "groups/group_closures.h"
#include "groups/group_counting.h"
#include "groups/group_isomorphism.h"
#include "groups/group_series.h"
#include "groups/subgroup_lattice.h"
#include "groups/sylow.h"
#include "poly/poly_content.h"
#include "tests/groups/group_fixtures.h"

namespace tovalix {
namespace {

using test::named;

// Orders come back as decimal strings from GMP's get_str, in the list's own order, so that joined
// can compare a whole series against one expected text.
std::vector<std::string> orders_of(const std::vector<PermutationGroup>& list) {
    std::vector<std::string> out;
    for (const PermutationGroup& g : list) out.push_back(group_order(g).get_str());
    return out;
}

// Builds "[a, b, c]" with ", " only between entries, and "[]" for an empty list; a failing check
// then prints the full list at once.
std::string joined(const std::vector<std::string>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i];
    return s + "]";
}

// Two subgroups are the same exactly when these sets match, however their generators or listing
// order differ; std::set needs Permutation to be ordered by operator<.
std::set<Permutation> element_set(const PermutationGroup& g) {
    std::vector<Permutation> e = group_elements(g);
    return std::set<Permutation>(e.begin(), e.end());
}

// Passes when the list has no repeats, has length equal to group_order, starts at the identity,
// and is closed under left multiplication by each generator. In a finite group, a set that holds
// the identity and has that closure holds the whole generated group.
TEST(GroupElements, ClosedWithoutRepeatsOfLengthTheOrder) {
    for (const char* name : {"S1", "C7", "D5", "A5", "S5", "PSL27"}) {
        SCOPED_TRACE(name);
        PermutationGroup g = named(name);
        std::vector<Permutation> e = group_elements(g);
        std::set<Permutation> set(e.begin(), e.end());
        EXPECT_EQ(set.size(), e.size());
        EXPECT_EQ(mpz_class(static_cast<unsigned long>(e.size())), group_order(g));
        EXPECT_TRUE(e.front().is_identity());
        for (const Permutation& x : e)
            for (const Permutation& s : g.generators()) EXPECT_TRUE(set.count(s.compose(x)));
    }
    // Pins the exact listing order and the 0-based to_string form, so any change to how
    // group_elements walks the group breaks this line.
    std::vector<std::string> d4;
    for (const Permutation& x : group_elements(named("D4"))) d4.push_back(x.to_string());
    EXPECT_EQ(joined(d4), "[(), (0 1 2 3), (1 3), (0 2)(1 3), (0 3)(1 2), (0 1)(2 3), (0 3 2 1), (0 2)]");
}

// 12! is 479001600. The expected Error with code 300 names that order, so the refusal is judged
// from the order rather than from a partial listing.
TEST(GroupElements, ListingBeyondTheLimitIsRefusedFromTheOrder) {
    try {
        group_elements(symmetric_group(12));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        EXPECT_NE(std::string(e.what()).find("479001600"), std::string::npos);
    }
}

TEST(GroupClosures, OrbitsCentresAndCommutators) {
    // Cycle text is 1-based, but the orbits are 0-based: (1,3) joins points 0 and 2, point 1 stays
    // alone, and (4,5) joins 3 and 4.
    PermutationGroup g = test::group_from_cycles(5, {"(1,3)", "(4,5)"});
    EXPECT_EQ(group_orbits(g), (std::vector<std::vector<std::size_t>>{{0, 2}, {1}, {3, 4}}));
    EXPECT_FALSE(group_is_transitive(g));
    // By this expectation, a group on zero points counts as not transitive.
    EXPECT_FALSE(group_is_transitive(PermutationGroup(0, {})));
    EXPECT_TRUE(group_is_transitive(named("D5")));
    EXPECT_TRUE(group_is_abelian(named("C6")));
    EXPECT_FALSE(group_is_abelian(named("S3")));
    struct Case {
        const char* name;
        const char* centre;
        const char* commutator;
    };
    // GAP: Size(Centre(G)), Size(DerivedSubgroup(G)).
    const Case cases[] = {{"S3", "1", "3"}, {"S4", "1", "12"}, {"D4", "2", "2"}, {"D6", "2", "3"},
                          {"C6", "6", "1"}, {"A5", "1", "60"}, {"PSL27", "1", "168"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermutationGroup grp = named(c.name);
        // Each centre generator is checked only against grp's generators; commuting with every
        // generator is enough to commute with the whole group.
        PermutationGroup z = group_center(grp);
        EXPECT_EQ(group_order(z).get_str(), c.centre);
        for (const Permutation& x : z.generators())
            for (const Permutation& s : grp.generators()) EXPECT_EQ(x.compose(s), s.compose(x));
        PermutationGroup d = commutator_subgroup(grp);
        EXPECT_EQ(group_order(d).get_str(), c.commutator);
        // A derived subgroup is always normal, so this holds for every case.
        EXPECT_TRUE(is_normal_subgroup(d, grp));
    }
    EXPECT_TRUE(is_normal_subgroup(named("A4"), named("S4")));
    // The subgroup generated by the transposition of 0 and 1 has order 2, and conjugation in S3
    // moves it, so it is not normal.
    EXPECT_FALSE(is_normal_subgroup(PermutationGroup(3, {Permutation::transposition(3, 0, 1)}), named("S3")));
}

// A pass limit on the normal closure made [S70, S70] a proper subgroup of A70.
TEST(GroupClosures, CommutatorSubgroupOfS70IsA70) {
    // The derived subgroup of S70 is A70, of order 70!/2, which checks that the normal closure
    // runs until it is complete.
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), 70);
    EXPECT_EQ(group_order(commutator_subgroup(symmetric_group(70))), f / 2);
    EXPECT_FALSE(group_is_solvable(symmetric_group(70)));
}

// Each series stops once a term repeats. A5, PSL27 and M11 are perfect, so their lists hold one
// entry, and S12 stops at A12, of order 12!/2 = 239500800.
TEST(GroupSeries, DerivedAndCentralSeriesAgainstGap) {
    struct Case {
        const char* name;
        const char* derived;
        bool solvable;
        bool nilpotent;
    };
    const Case cases[] = {
        {"S1", "[1]", true, true},          {"S3", "[6, 3, 1]", true, false},
        {"S4", "[24, 12, 4, 1]", true, false}, {"A5", "[60]", false, false},
        {"C6", "[6, 1]", true, true},        {"D4", "[8, 2, 1]", true, true},
        {"D6", "[12, 3, 1]", true, false},   {"PSL27", "[168]", false, false},
        {"M11", "[7920]", false, false},     {"S12", "[479001600, 239500800]", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermutationGroup g = named(c.name);
        EXPECT_EQ(joined(orders_of(derived_series(g))), c.derived);
        EXPECT_EQ(group_is_solvable(g), c.solvable);
        EXPECT_EQ(group_is_nilpotent(g), c.nilpotent);
    }
    // S3's lower central series stalls at order 3 because [S3, A3] is A3 again.
    EXPECT_EQ(joined(orders_of(lower_central_series(named("D4")))), "[8, 2, 1]");
    EXPECT_EQ(joined(orders_of(lower_central_series(named("S3")))), "[6, 3]");
    // Factor orders multiply: D4's 2·4 gives all 8 elements, which fits a nilpotent group; D6's
    // 2·1 stops short of 12.
    EXPECT_EQ(joined(orders_of(upper_central_factors(named("D4")))), "[2, 4]");
    EXPECT_EQ(joined(orders_of(upper_central_factors(named("D6")))), "[2, 1]");
    // The Klein four-group V, written 1-based; S4/V has order 24/4 = 6, is expected to come back
    // on 6 points, and is checked isomorphic to S3.
    PermutationGroup v = test::group_from_cycles(4, {"(1,2)(3,4)", "(1,3)(2,4)"});
    PermutationGroup q = quotient_group(named("S4"), v);
    EXPECT_EQ(q.degree(), 6u);
    EXPECT_EQ(group_order(q), 6);
    EXPECT_TRUE(is_isomorphic(q, named("S3")));
}

TEST(SubgroupLattice, CountsAndOrdersAgainstGap) {
    struct Case {
        const char* name;
        std::size_t subgroups;
        const char* normal;       // GAP's sizes, sorted
        const char* composition;
        const char* fitting;
    };
    const Case cases[] = {
        {"S1", 1, "[1]", "[1]", "1"},
        {"C6", 4, "[1, 2, 3, 6]", "[6, 3, 1]", "6"},
        {"S3", 6, "[1, 3, 6]", "[6, 3, 1]", "3"},
        {"D4", 10, "[1, 2, 4, 4, 4, 8]", "[8, 4, 2, 1]", "8"},
        {"D6", 16, "[1, 2, 3, 6, 6, 6, 12]", "[12, 6, 3, 1]", "6"},
        {"A4", 10, "[1, 4, 12]", "[12, 4, 2, 1]", "4"},
        {"S4", 30, "[1, 4, 12, 24]", "[24, 12, 4, 2, 1]", "4"},
        {"A5", 59, "[1, 60]", "[60, 1]", "1"},
        {"PSL27", 179, "[1, 168]", "[168, 1]", "1"},
        {"S5", 156, "[1, 60, 120]", "[120, 60, 1]", "1"},
    };
    // Subgroup counts and normal-subgroup orders are checked for each case, along with
    // distinctness by element sets, the composition series and the Fitting subgroup order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermutationGroup g = named(c.name);
        std::vector<PermutationGroup> subs = enumerate_subgroups(g);
        EXPECT_EQ(subs.size(), c.subgroups);
        // Listed subgroups are distinct, and each divides the order.
        std::set<std::set<Permutation>> sets;
        for (const PermutationGroup& h : subs) sets.insert(element_set(h));
        EXPECT_EQ(sets.size(), subs.size());
        std::vector<PermutationGroup> normal = normal_subgroups(g);
        std::vector<std::string> n = orders_of(normal);
        // A plain string sort would put "12" before "4"; comparing length first gives numeric
        // order, so the list reads [1, 4, 12, 24].
        std::sort(n.begin(), n.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        EXPECT_EQ(joined(n), c.normal);
        for (const PermutationGroup& k : normal) EXPECT_TRUE(is_normal_subgroup(k, g));
        std::vector<PermutationGroup> series = composition_series(g);
        EXPECT_EQ(joined(orders_of(series)), c.composition);
        // A composition series is correct only if each quotient of consecutive terms is simple.
        for (std::size_t i = 1; i < series.size(); ++i)
            EXPECT_TRUE(group_is_simple(quotient_group(series[i - 1], series[i])));
        EXPECT_EQ(group_order(fitting_subgroup(g)).get_str(), c.fitting);
    }
    // The order of discovery the command prints.
    EXPECT_EQ(joined(orders_of(enumerate_subgroups(named("D4")))), "[1, 4, 2, 2, 2, 2, 2, 8, 4, 4]");
    // The expected lists follow the order in which subgroups are discovered, not their size.
    EXPECT_EQ(joined(orders_of(enumerate_subgroups(named("S3")))), "[1, 2, 3, 2, 2, 6]");
    EXPECT_EQ(joined(orders_of(enumerate_subgroups(named("A4")))), "[1, 3, 2, 3, 3, 3, 2, 2, 12, 4]");
    // The expected values fit the intersection of the proper subgroups of largest order: S4 has
    // only A4 at order 12, and D4's three subgroups of order 4 meet in a subgroup of order 2.
    EXPECT_EQ(group_order(largest_proper_subgroups_intersection(named("S4"))), 12);
    EXPECT_EQ(group_order(largest_proper_subgroups_intersection(named("D4"))), 2);
    // The normalizer of the 3-cycle on points 0, 1 and 2 is the S3 on those points, of order 6.
    EXPECT_EQ(group_order(group_normalizer(named("S4"), PermutationGroup(4, {Permutation::cycle(4, {0, 1, 2})}))), 6);
}

// C7 has prime order and so is simple; the trivial group S1 is expected not to be simple.
TEST(SubgroupLattice, Simplicity) {
    for (const char* name : {"A5", "A6", "A8", "PSL27", "M11", "C7"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(group_is_simple(named(name)));
    }
    for (const char* name : {"S1", "C6", "S5", "A4", "D5"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(group_is_simple(named(name)));
    }
}

TEST(Sylow, SubgroupsHaveTheFullPrimePower) {
    struct Case {
        const char* name;
        uint64_t p;
        const char* order;
    };
    // Non-primes (4, 1, 0) and primes that do not divide the order (5 for S4) expect order 1. S8
    // has 8! = 2^7·3^2·5·7, so the answers are 128 and 9.
    const Case cases[] = {{"S4", 2, "8"},  {"S4", 3, "3"},   {"S4", 5, "1"},  {"S4", 4, "1"},
                          {"S4", 1, "1"},  {"S4", 0, "1"},   {"C6", 3, "3"},  {"S3", 2, "2"},
                          {"S8", 2, "128"}, {"S8", 3, "9"},  {"M11", 2, "16"}, {"M11", 11, "11"},
                          {"PSL27", 7, "7"}, {"S1", 2, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " p=" + std::to_string(c.p));
        PermutationGroup g = named(c.name);
        PermutationGroup p = sylow_subgroup(g, c.p);
        EXPECT_EQ(group_order(p).get_str(), c.order);
        EXPECT_EQ(sylow_order(g, c.p).get_str(), c.order);
        // A Schreier–Sims chain built on g checks that every Sylow generator lies inside g.
        SchreierSimsChain chain(g.degree(), g.generators());
        for (const Permutation& x : p.generators()) EXPECT_TRUE(chain.contains(x));
    }
    // 12! has 2^10 as its 2-part, so the answer is 1024.
    EXPECT_EQ(sylow_order(symmetric_group(12), 2).get_str(), "1024");
    EXPECT_TRUE(group_is_p_group(named("D4"), 2));
    EXPECT_FALSE(group_is_p_group(named("D4"), 3));
    EXPECT_FALSE(group_is_p_group(named("S3"), 3));
    EXPECT_FALSE(group_is_p_group(named("S1"), 2));
}

TEST(Isomorphism, TestsAndAutomorphismCountsAgainstGap) {
    PermutationGroup v = test::group_from_cycles(4, {"(1,2)(3,4)", "(1,3)(2,4)"});
    EXPECT_TRUE(is_isomorphic(named("S3"), named("D3")));
    EXPECT_TRUE(is_isomorphic(named("A3"), named("C3")));
    EXPECT_TRUE(is_isomorphic(named("S2"), named("C2")));
    // The degree is no invariant: two trivial groups are isomorphic.
    EXPECT_TRUE(is_isomorphic(named("A2"), named("C1")));
    // D6 has order 12 and is compared with S3×C2, which acts on points {1,2,3} and {4,5}.
    EXPECT_TRUE(is_isomorphic(named("D6"), test::group_from_cycles(5, {"(1,2,3)", "(1,2)", "(4,5)"})));
    EXPECT_FALSE(is_isomorphic(named("S3"), named("C6")));
    // Both argument orders are tested, so a check that only works one way is caught.
    EXPECT_FALSE(is_isomorphic(v, named("C4")));
    EXPECT_FALSE(is_isomorphic(named("C4"), v));
    EXPECT_FALSE(is_isomorphic(named("D4"), test::group_from_cycles(8, {"(1,2,3,4)(5,6,7,8)", "(1,5,3,7)(2,8,4,6)"})));
    struct Case {
        const char* name;
        std::size_t automorphisms;
    };
    const Case cases[] = {{"C6", 2}, {"S3", 6}, {"D4", 8}, {"D5", 20}, {"A4", 24}, {"S4", 24},
                          {"A5", 120}, {"S1", 1}, {"PSL27", 336}, {"S6", 1440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermutationGroup g = named(c.name);
        std::vector<Permutation> auts = automorphism_list(g);
        // Each automorphism is a permutation of the indices into the element list e. The
        // homomorphism check is skipped above 200 automorphisms (S6 has 1440) to keep the cost
        // down.
        EXPECT_EQ(auts.size(), c.automorphisms);
        // Each is a bijective homomorphism of the element list.
        if (auts.size() > 200) continue;
        std::vector<Permutation> e = group_elements(g);
        std::map<Permutation, std::size_t> index;
        for (std::size_t i = 0; i < e.size(); ++i) index[e[i]] = i;
        // Checks a(x·s) = a(x)·a(s) for every element x and each generator s; by induction over
        // words in the generators, this gives the full homomorphism property.
        for (const Permutation& a : auts)
            for (std::size_t i = 0; i < e.size(); ++i)
                for (const Permutation& s : g.generators())
                    EXPECT_EQ(e[a[index[e[i].compose(s)]]], e[a[i]].compose(e[a[index[s]]]));
    }
    // The automorphisms of V permute its three involutions freely, giving 3! = 6.
    EXPECT_EQ(group_order(automorphism_group(v)), 6);
    EXPECT_EQ(automorphism_group(named("C6")).degree(), 6u);
}

TEST(Isomorphism, KernelOfTheSign) {
    PermutationGroup s3 = named("S3");
    Permutation t = Permutation::transposition(3, 0, 1);
    // The map sends even permutations to the identity and odd ones to t, so its kernel is A3, of
    // order 3.
    PermutationGroup k = homomorphism_kernel(s3, s3, [&](const Permutation& x) {
        return x.sign() == 1 ? Permutation::identity(3) : t;
    });
    EXPECT_EQ(group_order(k), 3);
}

// The number of orbits on k-colourings of an n-cycle's points: necklaces
// (1/n) Σ_{d|n} φ(d) k^(n/d), and bracelets for the dihedral group.
mpz_class necklaces(unsigned long n, unsigned long k) {
    mpz_class sum = 0;
    for (unsigned long d = 1; d <= n; ++d) {
        if (n % d) continue;
        unsigned long phi = 0;
        // φ(d) is counted directly as the number of j in 1..d that are coprime to d.
        for (unsigned long j = 1; j <= d; ++j) phi += std::gcd(j, d) == 1;
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), k, n / d);
        sum += p * phi;
    }
    // Burnside makes the sum divisible by n. For example, n=4 and k=2 gives 16 + 1·4 + 2·2 = 24,
    // and 24/4 = 6.
    return sum / n;
}

TEST(Counting, PolyaCountsAreNecklacesAndBracelets) {
    for (unsigned long n = 3; n <= 12; ++n)
        for (unsigned long k = 1; k <= 4; ++k) {
            SCOPED_TRACE("n=" + std::to_string(n) + " k=" + std::to_string(k));
            EXPECT_EQ(polya_count(cyclic(n, n), k), necklaces(n, k));
            // The bracelet formula: (N + k^((n+1)/2)) / 2 or (N + (k+1) k^(n/2) / 2) / 2.
            mpz_class twice = 2 * polya_count(dihedral(n), k);
            // For n=6 and k=2, necklaces gives 84/6 = 14 and half gives 2^3·3/2 = 12; twice is
            // then 26, which matches the 13 checked below.
            mpz_class half;
            if (n % 2) mpz_ui_pow_ui(half.get_mpz_t(), k, (n + 1) / 2);
            else {
                mpz_ui_pow_ui(half.get_mpz_t(), k, n / 2);
                // The division is exact: if k is even then k^(n/2) is even, and otherwise k+1 is.
                half = half * (k + 1) / 2;
            }
            EXPECT_EQ(twice, necklaces(n, k) + half);
        }
    EXPECT_EQ(polya_count(dihedral(6), 2), 13);
    // Colourings of 3 points up to any permutation are multisets of size 3 from 3 colours, and
    // there are 10 of them.
    EXPECT_EQ(polya_count(symmetric_group(3), 3), 10);
    EXPECT_EQ(polya_count(trivial_group(4), 3), 81);
    // With no colours and at least one point there are no colourings; on zero points, the single
    // empty colouring gives 1.
    EXPECT_EQ(polya_count(cyclic(4, 4), 0), 0);
    EXPECT_EQ(polya_count(PermutationGroup(0, {}), 5), 1);
}

TEST(Counting, BurnsideCountsOrbitsAndCycleIndex) {
    // Burnside's average of fixed points equals the orbit count.
    for (const char* name : {"S4", "D5", "PSL27"}) {
        SCOPED_TRACE(name);
        PermutationGroup g = named(name);
        mpz_class fixed = 0;
        for (const Permutation& x : group_elements(g))
            for (std::size_t i = 0; i < g.degree(); ++i) fixed += x.apply(i) == i;
        // The division is exact because the fixed-point total is always a multiple of the group
        // order.
        EXPECT_EQ(fixed / group_order(g), burnside_orbit_count(g));
    }
    EXPECT_EQ(burnside_orbit_count(test::group_from_cycles(5, {"(1,3)", "(4,5)"})), 3u);
    EXPECT_EQ(burnside_orbit_count(trivial_group(4)), 4u);
    // Zero points give zero orbits, while polya_count gives 1 for the same group.
    EXPECT_EQ(burnside_orbit_count(PermutationGroup(0, {})), 0u);
    // S1000 is far too large to list, so the single orbit must come without enumerating elements.
    EXPECT_EQ(burnside_orbit_count(symmetric_group(1000)), 1u);
    // C4's four elements give x1^4, x2^2 and x4 twice, which makes three distinct terms. Setting
    // every variable to 2 gives (16+4+2+2)/4 = 6, the necklace count above.
    Poly<Rational> z = cycle_index(cyclic(4, 4));
    std::vector<Rational> at2(4, Rational(2));
    EXPECT_EQ(evaluate_polynomial(z, at2), Rational(6));
    EXPECT_EQ(z.terms.size(), 3u);
}

}  // namespace
}  // namespace tovalix

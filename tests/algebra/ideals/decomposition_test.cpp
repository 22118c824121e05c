// Radicals, minimal primes and primary decompositions checked by what they
// promise: every prime contains the ideal and the primes' intersection lies
// in its radical; components intersect back to the ideal and each has a
// single prime as its radical; counts as another system reports them.
#include <gtest/gtest.h>

#include "algebra/ideals/decomposition.h"
#include "algebra/ideals/dimension.h"
#include "algebra/ideals/elimination.h"
#include "algebra/ideals/quotient.h"
#include "tests/algebra/ideals/ideal_test_util.h"

namespace tovalix {
namespace {

using testing_gb::show;
using testing_ideals::contained;
using testing_ideals::ideal_of;

struct PrimeCase {
    std::vector<std::string> ideal;
    std::size_t minimal;  // number of minimal primes (as Singular's minAssGTZ counts)
};

TEST(IdealDecomposition, MinimalPrimesCoverTheRadical) {
    const std::vector<std::string> v = {"x", "y", "z", "w"};
    const std::vector<PrimeCase> cases = {
        {{"x*y"}, 2},
        {{"x^2", "x*y"}, 1},
        // no general position would report this ideal as one prime
        {{"x^2 - 2", "y^2 - 2"}, 2},
        {{"x^3 - x^2*y"}, 2},
        {{"x*z - y^2", "x^3 - y*z"}, 2},
        {{"x*y*z - w^3", "x^2*y - z^2*w", "(x - w)^2*(y + z)"}, 6},
        {{"x^2 + y^2 + z^2 + w^2"}, 1},
        {{"1"}, 0},
    };
    for (const PrimeCase& c : cases) {
        const Ideal I = ideal_of(c.ideal, v);
        SCOPED_TRACE(show(I));
        const std::vector<Ideal> primes = minimal_primes(I);
        EXPECT_EQ(primes.size(), c.minimal);
        for (std::size_t i = 0; i < primes.size(); ++i) {
            EXPECT_TRUE(contained(I, primes[i])) << show(primes[i]);
            for (std::size_t j = 0; j < primes.size(); ++j) {
                if (i == j) continue;
                EXPECT_FALSE(contained(primes[j], primes[i])) << show(primes[i]);
            }
        }
        if (primes.empty()) continue;
        for (const Poly<Rational>& g : ideal_intersection_all(primes)) {
            EXPECT_TRUE(radical_membership(g, I)) << g.to_string();
        }
    }
}

TEST(IdealDecomposition, CyclicFourHasTwoMinimalPrimes) {
    std::vector<std::string> vars;
    const Ideal I = ideal_of(testing_gb::cyclic(4, vars), vars);
    const std::vector<Ideal> primes = minimal_primes(I);
    EXPECT_EQ(primes.size(), 2u);
    for (const Ideal& P : primes) EXPECT_TRUE(contained(I, P));
}

TEST(IdealDecomposition, Radicals) {
    const std::vector<std::string> v = {"x", "y", "z"};
    struct Case {
        std::vector<std::string> ideal, radical;
    };
    const std::vector<Case> cases = {
        // a nowhere-reduced component must not vanish from the radical
        {{"x^3 - x^2*y"}, {"x^2 - x*y"}},
        {{"x^2*y", "1"}, {"1"}},
        {{"x^3"}, {"x"}},
        {{"x^2*y^3", "y^5"}, {"y"}},
        {{"x^2 - 2*x + 1"}, {"x - 1"}},
        {{"x^2 - 2", "y^2 - 2"}, {"x^2 - 2", "y^2 - 2"}},
        {{"(x^2 + y^2 - 1)^2", "z^3"}, {"x^2 + y^2 - 1", "z"}},
        {{"x^2", "x*y", "y^3 - z^2*y"}, {"x", "y^3 - z^2*y"}},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.ideal, v);
        SCOPED_TRACE(show(I));
        const Ideal R = ideal_radical(I);
        EXPECT_TRUE(ideals_equal(R, ideal_of(c.radical, v))) << show(R);
        EXPECT_TRUE(contained(I, R));
        for (const Poly<Rational>& g : R) EXPECT_TRUE(radical_membership(g, I)) << g.to_string();
    }
}

struct PrimaryCase {
    std::vector<std::string> ideal;
    std::size_t components;
};

TEST(IdealDecomposition, PrimaryComponentsIntersectToTheIdeal) {
    const std::vector<std::string> v = {"x", "y", "z", "w"};
    const std::vector<PrimaryCase> cases = {
        {{"x^2", "x*y"}, 2},
        // a repeated factor is one component, not a non-primary piece
        {{"(x - 1)^2*(x + 1)"}, 2},
        {{"x^17", "y"}, 1},
        {{"x^2 - 2", "y^2 - 2"}, 2},
        {{"x*y", "x*z"}, 2},
        // an embedded point on a line
        {{"x^2", "x*y", "x*z"}, 2},
        {{"x*z - y^2", "x^3 - y*z"}, 2},
        {{"x^2*y", "x*y^2"}, 3},
        // embedded components over a positive-dimensional ideal in four variables
        {{"x*y*z - w^3", "x^2*y - z^2*w", "(x - w)^2*(y + z)"}, 8},
    };
    for (const PrimaryCase& c : cases) {
        const Ideal I = ideal_of(c.ideal, v);
        SCOPED_TRACE(show(I));
        const std::vector<PrimaryComponent> dec = primary_decomposition(I);
        EXPECT_EQ(dec.size(), c.components);
        std::vector<Ideal> qs;
        for (const PrimaryComponent& q : dec) {
            qs.push_back(q.primary);
            // the radical of each component is its prime, and that prime is the only minimal one
            const std::vector<Ideal> primes = minimal_primes(q.primary);
            ASSERT_EQ(primes.size(), 1u) << show(q.primary);
            EXPECT_TRUE(ideals_equal(primes.front(), q.prime)) << show(q.prime);
        }
        // zero divisors modulo Q lie in P: no element outside P (of the other
        // primes, or a variable) annihilates anything modulo Q
        Ideal probes;
        for (const PrimaryComponent& q : dec) probes.insert(probes.end(), q.prime.begin(), q.prime.end());
        for (std::size_t k = 0; k < v.size(); ++k) probes.push_back(Poly<Rational>(k, v));
        for (const PrimaryComponent& q : dec) {
            for (const Poly<Rational>& g : probes) {
                if (contained({g}, q.prime)) continue;
                EXPECT_TRUE(ideals_equal(ideal_quotient(q.primary, g), q.primary))
                    << show(q.primary) << " : " << g.to_string();
            }
        }
        for (std::size_t i = 0; i < dec.size(); ++i) {
            for (std::size_t j = i + 1; j < dec.size(); ++j) {
                EXPECT_FALSE(ideals_equal(dec[i].prime, dec[j].prime)) << "a prime twice";
            }
        }
        EXPECT_TRUE(ideals_equal(ideal_intersection_all(qs), I));
    }
    EXPECT_TRUE(primary_decomposition(ideal_of({"1"}, v)).empty());
}

TEST(IdealDecomposition, EquidimensionalPartsByDimension) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const Ideal I = ideal_of({"x*z", "y*z"}, v);  // the plane z = 0 and the z-axis
    const std::vector<Ideal> parts = equidimensional_decomposition(I);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(ideals_equal(parts[0], ideal_of({"z"}, v)));
    EXPECT_TRUE(ideals_equal(parts[1], ideal_of({"x", "y"}, v)));
}

}  // namespace
}  // namespace tovalix

// Radicals, minimal primes and primary decompositions checked by what they
// promise: every prime contains the ideal and the primes' intersection lies
// in its radical; components intersect back to the ideal and each has a
// single prime as its radical; counts as another system reports them.
#include <gtest/gtest.h>

#include <algorithm>

#include "algebra/ideals/decomposition.h"
#include "algebra/ideals/dimension.h"
#include "algebra/ideals/elimination.h"
#include "algebra/ideals/hilbert.h"
#include "algebra/ideals/quotient.h"
#include "base/deadline.h"
#include "base/error.h"
#include "tests/algebra/ideals/ideal_test_util.h"
#include "tests/support/cpu_time.h"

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
        // monomial ideals: the minimal sets of variables meeting every support
        {{"x^3*y^2", "y*z^4", "x*z*w^5"}, 4},
        {{"x*y", "z*w"}, 4},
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

// x^a*y - z, y^b*z - 1, z^2 - x vanishes at the D-th roots of unity z = ζ,
// y = ζ^(1 - 2a), x = ζ^2, D = b(2a - 1) - 1, each once: its primes are those
// of the cyclotomic factors of z^D - 1, one for each divisor k of D, of degree
// φ(k), and their degrees add up to D.  Past the ceiling on the primes' bases
// the decomposition is refused at once, in a second rather than an hour.
TEST(IdealDecomposition, BinomialSystemsOfRootsOfUnity) {
    const std::vector<std::string> v = {"x", "y", "z"};
    struct Case {
        int a, b;
        std::size_t divisors;  // of D; 0: refused (Error 300)
    };
    const std::vector<Case> cases = {
        {4, 6, 2},     // D = 41
        {7, 20, 4},    // D = 259 = 7·37
        {12, 30, 4},   // D = 689 = 13·53
        {48, 192, 0},  // D = 18239 = 13·23·61
    };
    for (const Case& c : cases) {
        const std::string a = std::to_string(c.a), b = std::to_string(c.b);
        const Ideal I = ideal_of({"x^" + a + "*y - z", "y^" + b + "*z - 1", "z^2 - x"}, v);
        SCOPED_TRACE(show(I));
        const uint64_t D = static_cast<uint64_t>(c.b) * (2 * c.a - 1) - 1;
        if (c.divisors == 0) {
            const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
            try {
                minimal_primes(I);
                ADD_FAILURE() << "answered";
            } catch (const Error& e) {
                EXPECT_EQ(e.named_code(), ErrorCode::kResourceLimit) << e.what();
            }
            EXPECT_LT(cpu.seconds(), 10.0 * test_support::kSanitizerSlowdown);
            continue;
        }
        const std::vector<Ideal> primes = minimal_primes(I);
        EXPECT_EQ(primes.size(), c.divisors);
        uint64_t degrees = 0;
        for (const Ideal& P : primes) {
            // P is a reduced basis already: a second basis of it would cost as much as the first
            EXPECT_TRUE(ideal_contains(P, ideal_over(I, P.front().variables, DegRevLex))) << show(P);
            std::vector<std::vector<uint32_t>> leads;
            for (const Poly<Rational>& g : P) {
                std::vector<uint32_t> e(v.size());
                for (std::size_t i = 0; i < e.size(); ++i) e[i] = leading_monomial(g).exponent_or_zero(i);
                leads.push_back(std::move(e));
            }
            degrees += hilbert_invariants(hilbert_numerator_sparse(leads, v.size()), v.size()).degree.get_ui();
        }
        EXPECT_EQ(degrees, D);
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
        // monomial ideals: the products of each generator's variables
        {{"x^4*y^2", "y^3*z", "x*z^7"}, {"x*y", "y*z", "x*z"}},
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

// Monomial ideals of huge exponents: the radical and the minimal primes are
// read off the supports (factoring x^a, or the minimal polynomial of x modulo
// (x^a, y^a), once took gigabytes and ignored the limits).
TEST(IdealDecomposition, MonomialIdealsOfHugeExponents) {
    const std::vector<std::string> v = {"x", "y", "z"};
    struct Case {
        std::vector<std::string> ideal, radical;
        std::vector<std::vector<std::string>> primes;
    };
    const std::vector<Case> cases = {
        {{"x^100000000", "y^100000000"}, {"x", "y"}, {{"x", "y"}}},
        {{"x^10000000*y^3", "y^20000000*z"}, {"x*y", "y*z"}, {{"y"}, {"x", "z"}}},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.ideal, v);
        SCOPED_TRACE(show(I));
        EXPECT_TRUE(ideals_equal(ideal_radical(I), ideal_of(c.radical, v)));
        const std::vector<Ideal> primes = minimal_primes(I);
        ASSERT_EQ(primes.size(), c.primes.size());
        for (const auto& want : c.primes) {
            const Ideal P = ideal_of(want, v);
            EXPECT_TRUE(std::any_of(primes.begin(), primes.end(), [&](const Ideal& Q) { return ideals_equal(P, Q); }))
                << show(P);
        }
    }
}

// Whether two lists of polynomials over one variable list agree entry by
// entry (no Groebner basis: the degrees below pass its bound).
bool same_polynomials(const Ideal& got, const Ideal& want) {
    if (got.size() != want.size()) return false;
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (!(got[k] - want[k]).is_zero()) return false;
    }
    return true;
}

void expect_ideals(const std::vector<Ideal>& got, const std::vector<std::vector<std::string>>& want,
                   const std::vector<std::string>& v) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(same_polynomials(got[k], ideal_of(want[k], v))) << show(got[k]);
}

// Monomial ideals are decomposed by splitting their generators, at any
// exponent: x^a·y^b in I splits I into I + (x^a) and I + (y^b).  The known
// decompositions in the order the commands print them: the highest dimension
// first, each generator list with the greatest monomial under lex first.
TEST(IdealDecomposition, MonomialIdealsDecomposeAtAnyExponent) {
    const std::vector<std::string> v = {"x", "y", "z"};
    using Lists = std::vector<std::vector<std::string>>;
    struct Case {
        std::vector<std::string> ideal;
        Lists primary, primes, equidimensional;
    };
    const std::vector<Case> cases = {
        {{"x^65*y"}, {{"y"}, {"x^65"}}, {{"y"}, {"x"}}, {{"x^65*y"}}},
        // past the nesting limit of the general road's saturations
        {{"x^66*y"}, {{"y"}, {"x^66"}}, {{"y"}, {"x"}}, {{"x^66*y"}}},
        {{"x^100*y^2", "y^3"}, {{"y^2"}, {"x^100", "y^3"}}, {{"y"}, {"x", "y"}}, {{"y^2"}, {"x^100", "y^3"}}},
        {{"x^1000000*y^2", "y^3"},
         {{"y^2"}, {"x^1000000", "y^3"}},
         {{"y"}, {"x", "y"}},
         {{"y^2"}, {"x^1000000", "y^3"}}},
        {{"x^1000000000", "y^1000000000"},
         {{"x^1000000000", "y^1000000000"}},
         {{"x", "y"}},
         {{"x^1000000000", "y^1000000000"}}},
        // a total degree past the Groebner basis's bound
        {{"x^1000000000*y^1000000000"},
         {{"y^1000000000"}, {"x^1000000000"}},
         {{"y"}, {"x"}},
         {{"x^1000000000*y^1000000000"}}},
        {{"x^1000000000*y", "x*y^1000000000"},
         {{"y"}, {"x"}, {"x^1000000000", "y^1000000000"}},
         {{"y"}, {"x"}, {"x", "y"}},
         {{"x*y"}, {"x^1000000000", "y^1000000000"}}},
        {{"x^2", "x*y"}, {{"x"}, {"x^2", "y"}}, {{"x"}, {"x", "y"}}, {{"x"}, {"x^2", "y"}}},
        {{"x*y", "x*z", "y*z"},
         {{"y", "z"}, {"x", "z"}, {"x", "y"}},
         {{"y", "z"}, {"x", "z"}, {"x", "y"}},
         {{"x*y", "x*z", "y*z"}}},
        {{"x^2*y", "x*y^2"}, {{"y"}, {"x"}, {"x^2", "y^2"}}, {{"y"}, {"x"}, {"x", "y"}}, {{"x*y"}, {"x^2", "y^2"}}},
        {{"x*y^2", "y*z^2", "z*x^2"},
         {{"y^2", "z"}, {"x", "z^2"}, {"x^2", "y"}, {"x^2", "y^2", "z^2"}},
         {{"y", "z"}, {"x", "z"}, {"x", "y"}, {"x", "y", "z"}},
         {{"x^2*z", "x*y^2", "x*y*z", "y*z^2"}, {"x^2", "y^2", "z^2"}}},
        {{"x^66*z", "y^66*z"}, {{"z"}, {"x^66", "y^66"}}, {{"z"}, {"x", "y"}}, {{"z"}, {"x^66", "y^66"}}},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.ideal, v);
        SCOPED_TRACE(show(I));
        std::vector<Ideal> primaries, primes;
        for (const PrimaryComponent& q : primary_decomposition(I)) {
            primaries.push_back(q.primary);
            primes.push_back(q.prime);
        }
        expect_ideals(primaries, c.primary, v);
        expect_ideals(primes, c.primes, v);
        expect_ideals(associated_primes(I), c.primes, v);
        expect_ideals(equidimensional_decomposition(I), c.equidimensional, v);
    }
    // the minimal primes of a monomial ideal whose degree passes the basis's bound
    expect_ideals(minimal_primes(ideal_of({"x^1000000000*y^1000000000"}, v)), {{"x"}, {"y"}}, v);
}

// The monomial road checked against the general one on small monomial ideals:
// the components intersect back to the ideal, each is primary to its prime
// and none contains the intersection of the others, and the primes are those
// the general road finds for the ideal moved off the monomials (the
// associated primes are the same for every irredundant decomposition).
TEST(IdealDecomposition, MonomialDecompositionsAgreeWithTheGeneralRoad) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const std::vector<std::vector<std::string>> cases = {
        {"x^2", "x*y"},
        {"x*y", "x*z", "y*z"},
        {"x^2*y", "x*y^2"},
        {"x^10*y^2", "y^3"},
        {"x^3", "x^2*y", "x*y^2*z"},
        {"x^2", "y^2", "x*y*z"},
        {"x*y^2", "y*z^2", "z*x^2"},
        {"x^2", "x*y", "y*z^2"},
        {"x^4*y^3", "x^2*y^5", "y^7*z", "x^6*z^2"},
        {"x^3*y*z^2", "y^4*z", "x*y^2*z^3", "z^5"},
    };
    for (const auto& c : cases) {
        const Ideal I = ideal_of(c, v);
        SCOPED_TRACE(show(I));
        const std::vector<PrimaryComponent> dec = primary_decomposition(I);
        std::vector<Ideal> qs;
        for (const PrimaryComponent& q : dec) {
            qs.push_back(q.primary);
            EXPECT_TRUE(is_primary(q.primary)) << show(q.primary);
            const std::vector<Ideal> radical = minimal_primes(q.primary);
            ASSERT_EQ(radical.size(), 1u) << show(q.primary);
            EXPECT_TRUE(ideals_equal(radical.front(), q.prime)) << show(q.prime);
        }
        EXPECT_TRUE(ideals_equal(ideal_intersection_all(qs), I));
        for (std::size_t k = 0; qs.size() > 1 && k < qs.size(); ++k) {
            std::vector<Ideal> others = qs;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(k));
            EXPECT_FALSE(contained(ideal_intersection_all(others), qs[k])) << "redundant " << show(qs[k]);
        }
        // the general road on the ideal moved by x -> x - 1 (no longer
        // monomial): its primes are the monomial road's, moved alike
        auto moved = [&](const Ideal& J) {
            Ideal out;
            for (const Poly<Rational>& g : J) out.push_back(substitute_polynomial(g, 0, ideal_of({"x - 1"}, v).front()));
            return out;
        };
        const std::vector<PrimaryComponent> general = primary_decomposition(moved(I));
        const std::vector<Ideal> primes = associated_primes(I);
        ASSERT_EQ(general.size(), primes.size());
        for (const PrimaryComponent& q : general) {
            EXPECT_TRUE(std::any_of(primes.begin(), primes.end(), [&](const Ideal& p) { return ideals_equal(moved(p), q.prime); }))
                << show(q.prime);
        }
        // the equidimensional parts intersect back to the ideal
        EXPECT_TRUE(ideals_equal(ideal_intersection_all(equidimensional_decomposition(I)), I));
    }
}

// The irreducible components of a1*b1, ..., ak*bk number 2^k: a large k ends
// at the deadline, not in a flood of memory.
TEST(IdealDecomposition, LargeMonomialDecompositionsEndAtTheDeadline) {
    std::vector<std::string> v, gens;
    for (int i = 1; i <= 22; ++i) {
        v.push_back("a" + std::to_string(i));
        v.push_back("b" + std::to_string(i));
        gens.push_back(v[v.size() - 2] + "*" + v.back());
    }
    const Ideal I = ideal_of(gens, v);
    set_wall_clock_limit(1);
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kThread);
    try {
        primary_decomposition(I);
        ADD_FAILURE() << "2^22 components within 1 s";
    } catch (const Error& e) {
        EXPECT_TRUE(e.code() == 304 || e.code() == 300) << e.what();
    }
    set_wall_clock_limit(0);
    // the limit, then the longest stretch between two polls
    EXPECT_LT(cpu.seconds(), 1.0 + 2.0 * test_support::kSanitizerSlowdown);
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
        // the component at x = 0 needs x^66: once refused as too many
        // nested quotients, one per unit of the exponent
        {{"x^66*(y + 1)"}, 2},
        {{"x*(x + y)^3", "(x + 1)*y^70"}, 2},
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

TEST(PrimeTests, CandidatesAreTheVariablesThenDifferencesAndSums) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const std::vector<Poly<Rational>> t = test_polynomials(ideal_of({"x*y", "z"}, v));
    const std::vector<std::string> expected = {"x", "y", "z", "x - y", "x + y", "x - z", "x + z", "y - z", "y + z"};
    ASSERT_EQ(t.size(), expected.size());
    for (std::size_t k = 0; k < t.size(); ++k) EXPECT_TRUE((t[k] - testing_gb::P(expected[k], v)).is_zero()) << k;
    EXPECT_TRUE(test_polynomials({}).empty());
}

// A prime test agrees with the decomposition: P is prime exactly when it is
// its own single minimal prime (radical, one component).
TEST(PrimeTests, AgreeWithTheMinimalPrimes) {
    const std::vector<std::string> v = {"x", "y", "z", "w"};
    struct Case {
        std::vector<std::string> ideal;
        bool prime;
    };
    const std::vector<Case> cases = {
        {{}, true},
        {{"x", "y"}, true},
        {{"x^2"}, false},
        {{"x*y"}, false},
        {{"x^2 - 1"}, false},
        {{"1"}, false},
        {{"x^2 + y^2"}, true},
        {{"x^2 + y^2 + z^2 + w^2"}, true},
        {{"x^2 - 2", "y^2 - 3"}, true},
        // no candidate x, y, x ± y is a zero divisor: y = ±2x are two points
        // over Q(√2), found by the complete test
        {{"x^2 - 2", "y^2 - 8"}, false},
        // the twisted cubic, and a curve that is the union of two
        {{"x*z - y^2", "y*w - z^2", "x*w - y*z"}, true},
        {{"x*z - y^2", "x^3 - y*z"}, false},
        {{"x - y^2", "z - y^3", "w - x*z"}, true},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.ideal, v);
        SCOPED_TRACE(show(I));
        EXPECT_EQ(is_prime_ideal(I), c.prime);
        if (contains_unit(ideal_basis(I)) || I.empty()) continue;
        const std::vector<Ideal> M = minimal_primes(I);
        EXPECT_EQ(c.prime, M.size() == 1 && ideals_equal(M.front(), I));
    }
}

// The pieces cut V(P) into parts: each is a prime containing P, their
// intersection lies in the radical of P, so every minimal prime of P is one
// of them; a prime is one piece, and past the depth limit P comes back whole.
TEST(PrimeTests, SplittingByZeroDivisorsCoversTheVariety) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const std::vector<std::vector<std::string>> cases = {
        {"x*y"}, {"x*y", "x*z"}, {"x^2 - 2", "y^2 - 8"}, {"x*z - y^2", "x^3 - y*z"},
        {"x", "y"}, {"x^3 - x"}, {"x^2", "x*y"}, {"x*y*z", "x + y + z"},
    };
    for (const auto& c : cases) {
        const Ideal I = ideal_of(c, v);
        SCOPED_TRACE(show(I));
        const std::vector<Ideal> pieces = split_by_zero_divisors(I);
        for (const Ideal& p : pieces) {
            EXPECT_TRUE(contained(I, p)) << show(p);
            EXPECT_TRUE(is_prime_ideal(p)) << show(p);
        }
        for (const Poly<Rational>& g : ideal_intersection_all(pieces))
            EXPECT_TRUE(radical_membership(g, I)) << g.to_string();
        for (const Ideal& m : minimal_primes(I)) {
            EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [&](const Ideal& p) { return ideals_equal(p, m); }))
                << show(m);
        }
        if (is_prime_ideal(I)) {
            EXPECT_EQ(pieces.size(), 1u);
        }
    }
    const Ideal I = ideal_of({"x*y"}, v);
    const std::vector<Ideal> whole = split_by_zero_divisors(I, kMaxZeroDivisorSplitDepth + 1);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_TRUE(ideals_equal(whole.front(), I));
}

TEST(PrimaryTests, PrimaryIdeals) {
    const std::vector<std::string> v = {"x", "y", "z"};
    struct Case {
        std::vector<std::string> ideal;
        bool primary;
    };
    const std::vector<Case> cases = {
        // primary to (x, y): x^17 lies in it, however high the power
        {{"x^17", "y"}, true},
        {{"x^2", "y"}, true},
        {{"x^2", "x*y"}, false},
        {{"(x - 1)^2"}, true},
        {{"(x - 1)^2*(x + 1)"}, false},
        {{"x^2 - 2", "y^2 - 2"}, false},
        {{"x^2", "x*y", "y^2"}, true},
        {{"x^2", "x*y", "x*z"}, false},
        // radical (x, y), yet not primary: an embedded component at (x, y, z)
        // (z, or y - z, is a zero divisor that is not nilpotent)
        {{"x^2", "y^2", "x*y*z"}, false},
        {{"x^2", "y^2", "x*y - x*z"}, false},
        {{"x*z - y^2", "y*z - x^3"}, false},
        {{}, true},
        {{"1"}, false},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.ideal, v);
        SCOPED_TRACE(show(I));
        EXPECT_EQ(is_primary(I), c.primary);
        if (I.empty() || contains_unit(ideal_basis(I))) continue;
        // by definition: one associated prime, so every zero divisor is nilpotent
        const std::vector<PrimaryComponent> dec = primary_decomposition(I);
        EXPECT_EQ(c.primary, dec.size() == 1);
    }
}

// Both strategies give verified decompositions: each component is primary with
// a prime radical, they intersect to the ideal, and every minimal prime is
// among their radicals.
TEST(PrimaryStrategies, DecompositionsAreVerified) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const std::vector<std::vector<std::string>> cases = {
        {"x^2", "x*y"},
        {"x*y", "x*z"},
        {"x^2", "x*y", "x*z"},
        {"x^2*y", "x*y^2"},
        {"x^2 - 2", "y^2 - 2"},
        {"(x - 1)^2*(x + 1)"},
        {"x*z - y^2", "x^3 - y*z"},
        {"x^17", "y"},
        {"x^2", "y^2", "x*y*z"},
    };
    for (const auto& c : cases) {
        const Ideal I = ideal_of(c, v);
        SCOPED_TRACE(show(I));
        const std::vector<Ideal> minimal = minimal_primes(I);
        for (int strategy = 0; strategy < 2; ++strategy) {
            SCOPED_TRACE(strategy == 0 ? "separators" : "prime splitting");
            const std::vector<Ideal> dec =
                strategy == 0 ? decompose_by_separators(I) : decompose_by_prime_splitting(I, v.size());
            ASSERT_FALSE(dec.empty());
            EXPECT_TRUE(ideals_equal(ideal_intersection_all(dec), I));
            EXPECT_TRUE(is_primary_decomposition(I, dec));
            std::vector<Ideal> radicals;
            for (const Ideal& q : dec) {
                const Ideal r = ideal_radical(q);
                EXPECT_TRUE(is_prime_ideal(r)) << show(q);
                radicals.push_back(r);
            }
            for (const Ideal& p : minimal) {
                EXPECT_TRUE(std::any_of(radicals.begin(), radicals.end(),
                                        [&](const Ideal& r) { return ideals_equal(r, p); }))
                    << show(p);
            }
        }
    }
    EXPECT_TRUE(decompose_by_separators(ideal_of({"x^2", "x*y"}, v), kMaxSeparatorDepth).empty());
    EXPECT_TRUE(decompose_by_separators(ideal_of({"1"}, v)).empty());
    EXPECT_THROW(decompose_by_prime_splitting(ideal_of({"x*y"}, v), 1), Error);
}

TEST(PrimaryTests, IntersectionsAndDecompositionsAreChecked) {
    const std::vector<std::string> v = {"x", "y"};
    const Ideal I = ideal_of({"x^2", "x*y"}, v);
    EXPECT_TRUE(intersection_equals(I, {ideal_of({"x"}, v), ideal_of({"x^2", "y"}, v)}));
    EXPECT_TRUE(is_primary_decomposition(I, {ideal_of({"x"}, v), ideal_of({"x^2", "y"}, v)}));
    // the same intersection from a component that is not primary
    EXPECT_TRUE(intersection_equals(I, {ideal_of({"x^2", "x*y"}, v)}));
    EXPECT_FALSE(is_primary_decomposition(I, {ideal_of({"x^2", "x*y"}, v)}));
    EXPECT_FALSE(intersection_equals(I, {ideal_of({"x"}, v)}));
    // the empty intersection is the whole ring
    EXPECT_FALSE(intersection_equals(I, {}));
    EXPECT_TRUE(intersection_equals(ideal_of({"1"}, v), {}));
}

}  // namespace
}  // namespace tovalix

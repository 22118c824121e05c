// Principal ideals against the factorisations of their generators, written
// out by hand: (f) for f = c·p_1^e_1···p_r^e_r is the intersection of the
// (p_i^e_i), each primary to (p_i), and nothing else.  The components must
// intersect back to (f), their primes match the factors one for one and the
// multiplicities match the exponents; the radical is (p_1···p_r) and (f) is
// its own equidimensional part.  Huge exponents and degrees answer as fast
// as the factorisation does: no power is built that the answer does not hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "algebra/ideals/decomposition.h"
#include "base/deadline.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "tests/algebra/ideals/ideal_test_util.h"
#include "tests/support/cpu_time.h"

namespace tovalix {
namespace {

using testing_gb::P;
using testing_gb::show;
using testing_ideals::ideal_of;

struct Factor {
    const char* prime;
    uint64_t multiplicity;
};

struct PrincipalCase {
    const char* generator;
    const char* constant;  // f = constant · prod prime^multiplicity
    std::vector<Factor> factors;
};

const std::vector<std::string> kVars = {"x", "y", "z"};

// Whether a and b are the same polynomial up to a nonzero constant.
bool associates(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (a.is_zero() || b.is_zero()) return a.is_zero() && b.is_zero();
    const Poly<Rational> ma = make_monic(a), mb = make_monic(b);
    return (ma - mb).is_zero();
}

// The single generator of a principal ideal given as a list.
const Poly<Rational>& only(const Ideal& I) {
    EXPECT_EQ(I.size(), 1u) << show(I);
    return I.front();
}

const std::vector<PrincipalCase> kCases = {
    {"x^2*(y + 1)", "1", {{"x", 2}, {"y + 1", 1}}},
    {"(x^2 - 1)*(y + 1)^3", "1", {{"x - 1", 1}, {"x + 1", 1}, {"y + 1", 3}}},
    {"x^3 - x", "1", {{"x", 1}, {"x - 1", 1}, {"x + 1", 1}}},
    {"x^2*y^3 + x^2", "1", {{"x", 2}, {"y + 1", 1}, {"y^2 - y + 1", 1}}},
    {"(x + y)^2*(x - y)*(x*y + 1)^3", "1", {{"x + y", 2}, {"x - y", 1}, {"x*y + 1", 3}}},
    {"-3*(2*x + 4)^2*(y - 1)", "-12", {{"x + 2", 2}, {"y - 1", 1}}},
    {"x^4 - 4", "1", {{"x^2 - 2", 1}, {"x^2 + 2", 1}}},
    {"(x^2 + y^2 + z^2 - 1)*(x - z)^2*z", "1", {{"x^2 + y^2 + z^2 - 1", 1}, {"x - z", 2}, {"z", 1}}},
    {"x^6 - 1", "1", {{"x - 1", 1}, {"x + 1", 1}, {"x^2 + x + 1", 1}, {"x^2 - x + 1", 1}}},
    {"(x + 2*y)^3*(3*x - y)", "1", {{"x + 2*y", 3}, {"3*x - y", 1}}},
    {"(x + y + z)^2*(x - 1)^3*(y + 2)", "1", {{"x + y + z", 2}, {"x - 1", 3}, {"y + 2", 1}}},
    {"(x^2 + 1)^2*(y^2 - 2)", "1", {{"x^2 + 1", 2}, {"y^2 - 2", 1}}},
    {"y^3*x + 5", "1", {{"x*y^3 + 5", 1}}},
    {"(x^2 - 2*y^2)^4", "1", {{"x^2 - 2*y^2", 4}}},
    {"x^5*y^7 - x^7*y^5", "-1", {{"x", 5}, {"y", 5}, {"x - y", 1}, {"x + y", 1}}},
};

// The factor of `factors` whose prime is p up to a constant, or null.
const Factor* matching(const PrincipalCase& c, const Poly<Rational>& p) {
    for (const Factor& f : c.factors) {
        if (associates(P(f.prime, kVars), p)) return &f;
    }
    return nullptr;
}

TEST(PrincipalIdeals, TheTableMultipliesBack) {
    for (const PrincipalCase& c : kCases) {
        SCOPED_TRACE(c.generator);
        Poly<Rational> product = P(c.constant, kVars);
        for (const Factor& f : c.factors) product = product * poly_pow(P(f.prime, kVars), f.multiplicity);
        EXPECT_TRUE((product - P(c.generator, kVars)).is_zero()) << show(Ideal{product});
    }
}

TEST(PrincipalIdeals, DecompositionsMatchTheFactorisation) {
    for (const PrincipalCase& c : kCases) {
        SCOPED_TRACE(c.generator);
        const Ideal I = ideal_of({c.generator}, kVars);

        const std::vector<PrimaryComponent> dec = primary_decomposition(I);
        ASSERT_EQ(dec.size(), c.factors.size());
        std::vector<Ideal> primaries;
        std::vector<const Factor*> seen;
        for (const PrimaryComponent& q : dec) {
            const Factor* f = matching(c, only(q.prime));
            ASSERT_NE(f, nullptr) << show(q.prime);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), f), 0) << f->prime;
            seen.push_back(f);
            // the component is (p^e): the multiplicity matches
            EXPECT_TRUE(associates(only(q.primary), poly_pow(P(f->prime, kVars), f->multiplicity))) << show(q.primary);
            primaries.push_back(q.primary);
        }
        EXPECT_TRUE(intersection_equals(ideal_basis(I), primaries));

        for (const auto& primes : {minimal_primes(I), associated_primes(I)}) {
            ASSERT_EQ(primes.size(), c.factors.size());
            for (const Ideal& p : primes) EXPECT_NE(matching(c, only(p)), nullptr) << show(p);
        }

        Poly<Rational> squarefree = P("1", kVars);
        for (const Factor& f : c.factors) squarefree = squarefree * P(f.prime, kVars);
        EXPECT_TRUE(associates(only(ideal_radical(I)), squarefree)) << show(ideal_radical(I));

        const std::vector<Ideal> parts = equidimensional_decomposition(I);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_TRUE(associates(only(parts.front()), P(c.generator, kVars)));
    }
}

TEST(PrincipalIdeals, TheUnitAndTheZeroIdealKeepTheirAnswers) {
    const Ideal unit = ideal_of({"7"}, kVars);
    EXPECT_TRUE(primary_decomposition(unit).empty());
    EXPECT_TRUE(minimal_primes(unit).empty());
    EXPECT_TRUE(contains_unit(ideal_radical(unit)));
    const Ideal zero = ideal_of({"0"}, kVars);
    ASSERT_EQ(minimal_primes(zero).size(), 1u);
    EXPECT_TRUE(minimal_primes(zero).front().empty());
    EXPECT_TRUE(ideal_radical(zero).empty());
}

// Exponents and degrees far past any Groebner basis: the answers hold the
// primes and, for the components, the powers the generator already has, in
// a few seconds of work. The limit only ends a return to a Groebner basis (an
// hour) early; it is far from the answer's time even on a machine whose other
// jobs take every core.
struct Disarm {
    ~Disarm() { set_wall_clock_limit(0); }
};

TEST(PrincipalIdeals, HugeExponentsAndDegreesAnswerAtOnce) {
    Disarm disarm;
    set_wall_clock_limit(120);
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
    {
        const Ideal I = ideal_of({"x^1000000000*(y + 1)"}, kVars);
        const std::vector<PrimaryComponent> dec = primary_decomposition(I);
        ASSERT_EQ(dec.size(), 2u);
        for (const PrimaryComponent& q : dec) {
            const Poly<Rational>& p = only(q.prime);
            if (associates(p, P("x", kVars))) {
                EXPECT_EQ(total_degree(only(q.primary)), 1000000000u);
                EXPECT_EQ(only(q.primary).terms.size(), 1u);
            } else {
                EXPECT_TRUE(associates(p, P("y + 1", kVars))) << show(q.prime);
            }
        }
        EXPECT_TRUE(associates(only(ideal_radical(I)), P("x*y + x", kVars)));
        EXPECT_EQ(associated_primes(I).size(), 2u);
    }
    {
        // the cyclotomic factors of x^(10^7) - 1, one per divisor of 10^7
        const Ideal I = ideal_of({"x^10000000 - 1"}, kVars);
        const std::vector<Ideal> primes = minimal_primes(I);
        EXPECT_EQ(primes.size(), 64u);
        uint64_t degrees = 0;
        for (const Ideal& p : primes) degrees += total_degree(only(p));
        EXPECT_EQ(degrees, 10000000u);
        EXPECT_TRUE(associates(only(ideal_radical(I)), P("x^10000000 - 1", kVars)));
        EXPECT_EQ(primary_decomposition(I).size(), 64u);
    }
    EXPECT_LT(cpu.seconds(), 5.0 * test_support::kSanitizerSlowdown);
}

}  // namespace
}  // namespace tovalix

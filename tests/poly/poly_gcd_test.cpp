// Tests of the univariate gcd (Euclidean, modular, dispatcher) and the extended gcd.
#include <gtest/gtest.h>

#include <random>

#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"
#include "numbertheory/primes.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;


bool divides(const Poly<Rational>& d, const Poly<Rational>& p) { return divide_univariate(p, d).second.terms.empty(); }

// g divides a and b, and the cofactors have only constant common divisors.
void expect_univariate_gcd(const Poly<Rational>& a, const Poly<Rational>& b, const Poly<Rational>& g) {
    ASSERT_FALSE(g.terms.empty());
    EXPECT_TRUE(divides(g, a));
    EXPECT_TRUE(divides(g, b));
    Poly<Rational> ca = quotient_univariate(a, g), cb = quotient_univariate(b, g);
    EXPECT_EQ(total_degree(univariate_gcd_euclidean(ca, cb)), 0u);
}

TEST(Gcd, EuclideanTable) {
    struct Case {
        Poly<Rational> a, b, g;
    };
    const Case cases[] = {
        {px({{1, {2}}, {-1, {0}}}), px({{1, {2}}, {2, {1}}, {1, {0}}}), px({{1, {1}}, {1, {0}}})},
        {px({{2, {1}}, {2, {0}}}), px({{4, {1}}, {4, {0}}}), px({{2, {1}}, {2, {0}}})},
        {px({{2, {1}}}), px({{2, {1}}, {2, {0}}}), px({{2, {0}}})},
        {px({{Rational(1, 2), {1}}, {Rational(1, 2), {0}}}), px({{1, {1}}, {1, {0}}}), px({{1, {1}}, {1, {0}}})},
        {px({}), px({{2, {1}}, {2, {0}}}), px({{1, {1}}, {1, {0}}})},
        {px({}), px({}), px({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.to_string() + " , " + c.b.to_string());
        EXPECT_EQ(univariate_gcd_euclidean(c.a, c.b), c.g);
        EXPECT_EQ(univariate_gcd(c.a, c.b), c.g);
    }
}

TEST(Gcd, RandomCommonFactors) {
    std::mt19937_64 gen(31);
    for (int trial = 0; trial < 15; ++trial) {
        Poly<Rational> g = random_poly(gen, {"x"}, 4, 6, 20, 1);
        Poly<Rational> f = random_poly(gen, {"x"}, 5, 8, 20, 1);
        Poly<Rational> h = random_poly(gen, {"x"}, 5, 8, 20, 1);
        if (g.terms.empty() || f.terms.empty() || h.terms.empty()) continue;
        Poly<Rational> a = g * f, b = g * h;
        Poly<Rational> e = univariate_gcd_euclidean(a, b);
        expect_univariate_gcd(a, b, e);
        EXPECT_TRUE(divides(primitive_part(g), e));
        EXPECT_EQ(univariate_gcd_modular(a, b), e);
    }
}

// The modular gcd against Euclid on random operands with a common factor of
// random leading coefficient (so the gcd of the primitive parts is rarely
// monic), rational coefficients and occasional repeated or shared factors.
TEST(Gcd, ModularAgreesWithEuclidOnRandomOperands) {
    const uint64_t seed = 20261214;
    std::mt19937_64 gen(seed);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(trial));
        const int terms = 1 + trial % 7;
        Poly<Rational> g = random_poly(gen, {"x"}, terms, 1 + trial % 9, 1 + trial * 37 % 1000, 1 + trial % 4);
        Poly<Rational> u = random_poly(gen, {"x"}, 1 + trial % 5, 1 + trial % 11, 30, 3);
        Poly<Rational> v = random_poly(gen, {"x"}, 1 + trial % 6, 1 + trial % 8, 30, 2);
        if (trial % 4 == 1) {
            // A coefficient of 64 to 1000 bits: many primes, and rebuilds
            // that look settled before they are.
            mpz_class big = 1;
            for (int w = 0; w <= trial % 16; ++w) big = (big << 62) + static_cast<unsigned long>(gen() >> 2);
            g.add_term(Monomial(std::vector<uint32_t>{static_cast<uint32_t>(trial % 3)}), Rational(big));
        }
        if (trial % 10 == 3) v = v * u;  // u shared beyond g
        if (trial % 10 == 7) u = u * g;  // g repeated in a
        Poly<Rational> a = g * u, b = g * v;
        Poly<Rational> e = univariate_gcd_euclidean(a, b);
        ASSERT_EQ(univariate_gcd_modular(a, b), e) << a.to_string() << " ; " << b.to_string();
        ASSERT_EQ(univariate_gcd(a, b), e);
        if (!a.terms.empty() && !b.terms.empty()) expect_univariate_gcd(a, b, e);
    }
}

// A first prime that divides a resultant of the cofactors gives an image of
// too large a degree; one that divides a leading coefficient is passed over.
TEST(Gcd, UnluckyPrimesAreDiscarded) {
    const Rational p0(static_cast<unsigned long>(word_prime(0)));
    Poly<Rational> x = px({{1, {1}}});
    Poly<Rational> g = px({{3, {2}}, {-5, {1}}, {7, {0}}});
    // Modulo p0 the cofactors x and x + p0 agree.
    Poly<Rational> a = g * x, b = g * px({{1, {1}}, {p0, {0}}});
    EXPECT_EQ(univariate_gcd(a, b), make_monic(g));
    // p0 divides both leading coefficients.
    Poly<Rational> c = g * px({{p0, {1}}, {1, {0}}}), d = g * px({{p0 * p0, {2}}, {-1, {0}}});
    EXPECT_EQ(univariate_gcd(c, d), univariate_gcd_euclidean(c, d));
}

// Sparse operands of high degree keep the sparse Euclidean algorithm (dense
// images would take far longer); the answer is x^gcd(m, n) - 1.
TEST(Gcd, SparseHighDegreeOperands) {
    Poly<Rational> a = px({{1, {30000}}, {-1, {0}}}), b = px({{1, {29999}}, {-1, {0}}});
    EXPECT_EQ(univariate_gcd(a, b), px({{1, {1}}, {-1, {0}}}));
    Poly<Rational> c = px({{1, {3000}}, {-1, {0}}}), d = px({{1, {2000}}, {-1, {0}}});
    EXPECT_EQ(univariate_gcd(c, d), px({{1, {1000}}, {-1, {0}}}));
}

TEST(Gcd, ModularPathAgreesOnLargeCoefficients) {
    std::mt19937_64 gen(77);
    const mpz_class big = (mpz_class(1) << 300) + 12345;
    Poly<Rational> g = px({{1, {2}}, {3, {1}}, {-7, {0}}});
    Poly<Rational> f = px({{Rational(big), {3}}, {5, {1}}, {1, {0}}});
    Poly<Rational> h = px({{1, {2}}, {Rational(big + 2), {0}}});
    Poly<Rational> a = g * f, b = g * h;
    Poly<Rational> e = univariate_gcd_euclidean(a, b);
    expect_univariate_gcd(a, b, e);
    EXPECT_EQ(univariate_gcd(a, b), e);          // dispatches to the modular algorithm
    EXPECT_EQ(univariate_gcd_modular(a, b), e);
    // Coprime operands with small primitive parts end at the first image of degree 0.
    Poly<Rational> u = scale(px({{1, {2}}, {1, {0}}}), Rational(6)), w = scale(px({{1, {1}}, {3, {0}}}), Rational(4));
    EXPECT_EQ(univariate_gcd_modular(u, w), px({{2, {0}}}));
    // Coefficients above 1020 bits used to fail in a floating-point bound.
    const mpz_class huge = (mpz_class(1) << 1100) + 1;
    Poly<Rational> s = px({{Rational(huge), {1}}, {1, {0}}});
    Poly<Rational> t = s * px({{1, {1}}, {-2, {0}}});
    EXPECT_EQ(univariate_gcd_modular(s, t), make_monic(s));
    EXPECT_EQ(univariate_gcd(s, t), make_monic(s));
}

TEST(Gcd, ModularInASecondVariable) {
    // Operands in y only, over ("x", "y"): the images must not read x's exponents.
    std::vector<std::string> v{"x", "y"};
    const mpz_class big = (mpz_class(1) << 300) + 1;
    Poly<Rational> g = poly(v, {{1, {0, 1}}, {1, {0, 0}}});
    Poly<Rational> a = g * poly(v, {{Rational(big), {0, 1}}, {3, {0, 0}}});
    Poly<Rational> b = g * poly(v, {{1, {0, 2}}, {5, {0, 0}}});
    EXPECT_EQ(univariate_gcd_modular(a, b), g);
    EXPECT_EQ(univariate_gcd(a, b), g);
}

TEST(Gcd, SeveralVariablesGiveADivisor) {
    std::vector<std::string> v{"x", "y"};
    Poly<Rational> a = poly(v, {{1, {2, 0}}, {-1, {0, 2}}});
    Poly<Rational> b = poly(v, {{1, {2, 0}}, {3, {1, 1}}, {2, {0, 2}}});
    Poly<Rational> g = univariate_gcd_euclidean(a, b);
    EXPECT_TRUE(divides(g, a));
    EXPECT_TRUE(divides(g, b));
}

TEST(Gcd, ExtendedIdentity) {
    auto check = [](const Poly<Rational>& a, const Poly<Rational>& b) {
        ExtendedGcdResult r = extended_gcd_univariate(a, b);
        EXPECT_EQ(r.s * a + r.t * b, r.g);
        return r;
    };
    ExtendedGcdResult r = check(px({{1, {2}}, {-1, {0}}}), px({{1, {1}}, {-1, {0}}}));
    EXPECT_EQ(r.g, px({{1, {1}}, {-1, {0}}}));
    EXPECT_TRUE(r.s.terms.empty());
    EXPECT_EQ(r.t, px({{1, {0}}}));
    r = check(px({{2, {1}}}), px({}));
    EXPECT_EQ(r.g, px({{2, {1}}}));  // not made monic when b is zero
    EXPECT_EQ(r.s, px({{1, {0}}}));
    std::mt19937_64 gen(5);
    for (int trial = 0; trial < 10; ++trial) {
        Poly<Rational> a = random_poly(gen, {"x"}, 6, 10, 50, 3), b = random_poly(gen, {"x"}, 6, 8, 50, 3);
        if (b.terms.empty()) continue;
        ExtendedGcdResult e = check(a, b);
        EXPECT_EQ(e.g, make_monic(univariate_gcd_euclidean(a, b)));
    }
}

}  // namespace
}  // namespace tovalix

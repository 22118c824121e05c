// Tests of factorisation over GF(p) and over the rationals: products multiply back exactly,
// factors are irreducible (checked by Rabin's test modulo p, and over Q by counting the known
// irreducible factors of generated products), multiplicities are complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "bench/poly/swinnerton_dyer.h"
#include "poly/factor_gfp.h"
#include "poly/factor_mod_p.h"
#include "poly/factor_univariate.h"
#include "poly/factor_zassenhaus.h"
#include "poly/poly_gcd.h"
#include "poly/poly_calculus.h"
#include "poly/partial_fraction_expansion.h"
#include "poly/poly_division.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;
using gfp::Coeffs;

// Rabin's irreducibility test over GF(p): x^(p^n) = x mod g and
// gcd(x^(p^(n/q)) - x, g) = 1 for every prime q dividing n.
bool rabin_irreducible(const ModularRing& F, const Coeffs& g) {
    const long n = gfp::degree(g);
    if (n < 1) return false;
    const mpz_class p(static_cast<unsigned long>(F.modulus()));
    auto frob = [&](long k) {
        mpz_class e;
        mpz_pow_ui(e.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(k));
        return gfp::powmod(F, Coeffs{0, 1}, e, g);
    };
    if (gfp::sub(F, frob(n), gfp::rem(F, Coeffs{0, 1}, g)).size() != 0) return false;
    for (long q = 2; q <= n; ++q) {
        if (n % q) continue;
        bool prime = true;
        for (long r = 2; r * r <= q; ++r) prime = prime && q % r != 0;
        if (!prime) continue;
        if (gfp::gcd(F, g, gfp::sub(F, frob(n / q), Coeffs{0, 1})).size() != 1) return false;
    }
    return true;
}

TEST(FactorGfp, RandomProductsMultiplyBackIntoIrreducibles) {
    const uint64_t seed = 1812;
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    std::mt19937_64 gen(seed);
    for (uint64_t p : {2ULL, 3ULL, 5ULL, 101ULL, 65537ULL, 4294967311ULL, 9223372036854775783ULL}) {
        const ModularRing F(static_cast<int64_t>(p));
        for (int round = 0; round < 6; ++round) {
            Coeffs f{1};
            const int pieces = 1 + static_cast<int>(gen() % 4);
            for (int i = 0; i < pieces; ++i) {
                Coeffs g = random_coeffs(gen, F, 1 + static_cast<int>(gen() % 5));
                const int power = 1 + static_cast<int>(gen() % (p == 2 ? 5 : 3));
                for (int j = 0; j < power; ++j) f = gfp::mul(F, f, g);
            }
            Coeffs back{1};
            for (const auto& [g, k] : gfp::factor(F, f)) {
                EXPECT_TRUE(rabin_irreducible(F, g)) << "p=" << p;
                EXPECT_EQ(g.back(), 1u);
                for (int j = 0; j < k; ++j) back = gfp::mul(F, back, g);
            }
            EXPECT_EQ(back, gfp::monic(F, f)) << "p=" << p << " round " << round;
        }
    }
}

TEST(FactorGfp, SquareFreeTable) {
    struct Case {
        std::vector<int64_t> f;
        int64_t p;
        std::vector<std::pair<std::vector<int64_t>, int>> parts;
    };
    const Case cases[] = {
        {{1, 2, 1}, 7, {{{1, 1}, 2}}},
        {{0, 0, 1, 1}, 7, {{{1, 1}, 1}, {{0, 1}, 2}}},
        {{-2, 0, 2}, 7, {{{6, 0, 1}, 1}}},
        {{1, 0, 0, 0, 0, 1}, 5, {{{1, 1}, 5}}},
        {{1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}, 5, {{{1, 1}, 10}}},  // (x + 1)^10 = x^10 + 2x^5 + 1 mod 5
        {{0, 0, 1, 0, 1}, 2, {{{0, 1, 1}, 2}}},
        {{0, 6, 0, 0, 0, 0, 0, 1}, 7, {{{0, 6, 0, 0, 0, 0, 0, 1}, 1}}},
    };
    for (const Case& c : cases) {
        const auto got = mod_square_free(Poly<ModularIntRT>(c.f, c.p, {"x"}));
        ASSERT_EQ(got.size(), c.parts.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, Poly<ModularIntRT>(c.parts[i].first, c.p, {"x"}));
            EXPECT_EQ(got[i].second, c.parts[i].second);
        }
    }
    EXPECT_TRUE(mod_square_free(Poly<ModularIntRT>(std::vector<int64_t>{}, 5, {"x"})).empty());
    EXPECT_THROW(Poly<ModularIntRT>({1, 1}, 9, {"x"}), Error);
}

TEST(FactorGfp, EqualDegreeNeverDropsAPieceAndSplitsInCharacteristicTwo) {
    // x^3 - x over GF(5): three linear factors; over GF(2) the product of all
    // irreducible quadratics and cubics splits by the trace map.
    auto lin = mod_factor_by_equal_degree(Poly<ModularIntRT>({0, -1, 0, 1}, 5, {"x"}));
    ASSERT_EQ(lin.size(), 3u);
    // x^8 - x over GF(2) = x (x + 1) (x^3 + x + 1) (x^3 + x^2 + 1).
    auto two = mod_factor_by_equal_degree(Poly<ModularIntRT>({0, 1, 0, 0, 0, 0, 0, 0, 1}, 2, {"x"}));
    ASSERT_EQ(two.size(), 4u);
    auto cubics = mod_equal_degree_split(Poly<ModularIntRT>({1, 1, 1, 1, 1, 1, 1}, 2, {"x"}), 3);
    ASSERT_EQ(cubics.size(), 2u);
    EXPECT_THROW(mod_equal_degree_split(Poly<ModularIntRT>({0, 1, 1, 1}, 2, {"x"}), 1), Error);
}

// Berlekamp's pieces, sorted by degree then coefficients from the top.
std::vector<Coeffs> sorted(std::vector<Coeffs> v) {
    std::sort(v.begin(), v.end(), [](const Coeffs& a, const Coeffs& b) {
        if (a.size() != b.size()) return a.size() < b.size();
        return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    });
    return v;
}

TEST(Berlekamp, SmallCasesAndPowersStayWhole) {
    const std::vector<std::string> v{"x"};
    const auto x = var(0, v);
    // x^2 - 1 over GF(3): the Frobenius matrix is the identity and both unit vectors span the kernel.
    EXPECT_EQ(berlekamp_matrix(x * x - cst(1, v), 3), (std::vector<int64_t>{1, 0, 0, 1}));
    EXPECT_EQ(nullspace_mod_p({0, 0, 0, 0}, 2, 3), (std::vector<std::vector<int64_t>>{{1, 0}, {0, 1}}));
    EXPECT_THROW(nullspace_mod_p({0, 0, 0}, 2, 3), Error);
    struct Case {
        uint64_t p;
        Coeffs f;
        std::vector<Coeffs> pieces;
    };
    const Case cases[] = {
        {5, {4, 0, 0, 0, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},   // x^4 - 1 = (x-1)(x-2)(x-3)(x-4)
        {7, {1, 4, 1, 1}, {{6, 1}, {5, 1}, {4, 1}}},              // x^3 - 6x^2 + 11x - 6
        {3, {1, 0, 1}, {{1, 0, 1}}},                              // x^2 + 1 irreducible
        {5, {1, 3, 1}, {{1, 3, 1}}},                              // (x - 1)^2 is one piece
        {2, {1, 0, 1}, {{1, 0, 1}}},                              // x^2 + 1 = (x + 1)^2 over GF(2)
        // (x + 1)^3 (x^2 + x + 1) over GF(2): two pieces, each a power of an irreducible.
        {2, {1, 0, 1, 1, 0, 1}, {{1, 1, 1}, {1, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("p=" + std::to_string(c.p) + " deg " + std::to_string(c.f.size() - 1));
        const ModularRing F(static_cast<int64_t>(c.p));
        const auto pieces = gfp::berlekamp(F, c.f);
        EXPECT_EQ(sorted(pieces), sorted(c.pieces));
        Coeffs back{1};
        for (const auto& g : pieces) back = gfp::mul(F, back, g);
        EXPECT_EQ(back, c.f);
    }
}

// On random products with repeated factors, Berlekamp's pieces are exactly the
// powers g^k of the landed factoriser's irreducible factors with multiplicities,
// and on square-free inputs its factor set equals the equal-degree splitting's.
TEST(Berlekamp, AgreesWithTheEqualDegreeSplitting) {
    const uint64_t seed = 4111;
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    std::mt19937_64 gen(seed);
    for (uint64_t p : {2ULL, 3ULL, 5ULL, 7ULL, 53ULL, 97ULL}) {
        const ModularRing F(static_cast<int64_t>(p));
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE("p=" + std::to_string(p) + " round " + std::to_string(round));
            Coeffs f{1};
            const int pieces = 1 + static_cast<int>(gen() % 6);
            for (int i = 0; i < pieces; ++i) {
                Coeffs g = gfp::monic(F, random_coeffs(gen, F, 1 + static_cast<int>(gen() % 4)));
                const int power = 1 + static_cast<int>(gen() % 3);
                for (int j = 0; j < power; ++j) f = gfp::mul(F, f, g);
            }
            if (gfp::degree(f) < 1) continue;
            std::vector<Coeffs> powers;
            for (const auto& [g, k] : gfp::factor(F, f)) {
                Coeffs gk{1};
                for (int j = 0; j < k; ++j) gk = gfp::mul(F, gk, g);
                powers.push_back(gk);
            }
            EXPECT_EQ(sorted(gfp::berlekamp(F, f)), sorted(powers));
            for (const auto& [part, k] : gfp::square_free(F, f)) {
                EXPECT_EQ(sorted(gfp::berlekamp(F, part)), sorted(gfp::factor_square_free(F, part)));
            }
        }
    }
}

TEST(FactorModP, RationalResidues) {
    const std::vector<std::string> v{"x"};
    const auto x = var(0, v);
    EXPECT_EQ(reduce_symmetric_mod_p(x * x + cst(4, v) * x + cst(6, v), 5), x * x - x + cst(1, v));
    EXPECT_EQ(make_monic_mod_p(cst(2, v) * x + cst(3, v), 7), x - cst(2, v));
    const auto f = factor_mod_p(x * x * x - cst(4, v) * x * x + cst(5, v) * x - cst(2, v), 101);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_THROW(factor_mod_p(x, 91), Error);
    EXPECT_TRUE(factor_mod_p(cst(5, v), 101).empty());
}

// ---- over the rationals ----

struct RationalFactorCase {
    Poly<Rational> f;
    std::size_t factors;  // non-constant entries, multiplicities counted
};

std::vector<RationalFactorCase> rational_factor_cases() {
    return {
        {dense({-1, 0, 0, 0, 1}), 3},                 // x^4 - 1
        {dense({1, 1, 0, 0, 0, 1}), 2},               // x^5 + x + 1
        {dense({1, 0, -3, 0, 1}), 2},                 // (x^2 - x - 1)(x^2 + x - 1)
        {dense({1, 0, -5, 0, 4}), 4},                 // 4x^4 - 5x^2 + 1
        {dense({2, 2, 3, 1, 1}), 2},                  // (x^2 + x + 1)(x^2 + 2)
        {dense({4, 0, 0, 0, 1}), 2},                  // x^4 + 4
        {dense({1, 0, 0, 0, 1}), 1},                  // x^4 + 1
        {dense({1, 5, 6}), 2},                        // (2x + 1)(3x + 1)
        {dense({-2, -3, 0, 1}), 3},                   // (x + 1)^2 (x - 2)
        {dense({2, 4, 2}), 2},                        // 2 (x + 1)^2
        {dense({1, 0, -1}), 2},                       // -(x - 1)(x + 1)
        {dense({-1, 2, -1, 2}), 2},                   // (2x - 1)(x^2 + 1)
        {dense({0, -1, 0, 0, 0, 1}), 4},              // x^5 - x
        {dense({-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 6},   // x^12 - 1
        {dense({6, -11, 6, -1}), 3},                  // -(x - 1)(x - 2)(x - 3)
        {dense({0, 0, 8, 0, 0, 0, 2}), 4},            // 2 x^2 (x^4 + 4)
        {dense({1, 0, 0, 0, 0, 0, 0, 0, 1}), 1},      // x^8 + 1
    };
}

TEST(FactorRational, TableOfCases) {
    for (const RationalFactorCase& c : rational_factor_cases()) {
        const auto list = factor_univariate(c.f);
        EXPECT_EQ(product(list, {"x"}), c.f) << c.f.to_string();
        EXPECT_EQ(nonconstant_count(list), c.factors) << c.f.to_string();
    }
    const auto four = factor_univariate(dense({1, 0, -5, 0, 4}));
    for (const auto& g : four) EXPECT_EQ(total_degree(g), 1u);
}

// The non-constant entries made primitive with positive leading coefficient, as sorted texts.
std::vector<std::string> normalised_factor_texts(const std::vector<Poly<Rational>>& list) {
    std::vector<std::string> out;
    for (const auto& g : list) {
        if (total_degree(g) == 0) continue;
        Poly<Rational> h = primitive_part<Rational>(g);
        if (leading_coefficient(h).is_negative()) h = -h;
        out.push_back(h.to_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FactorRational, ZassenhausDriverFromAStartPrimeAgreesWithFactor) {
    for (const RationalFactorCase& c : rational_factor_cases()) {
        for (int64_t p0 : {2, 3, 5, 13, 1000003}) {
            SCOPED_TRACE(c.f.to_string() + " from " + std::to_string(p0));
            const auto list = factor_univariate_zassenhaus(c.f, p0);
            EXPECT_EQ(product(list, {"x"}), c.f);
            EXPECT_EQ(normalised_factor_texts(list), normalised_factor_texts(factor_univariate(c.f)));
            if (is_square_free(c.f) && total_degree(c.f) >= 3) {
                EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), poly_degree_text_less));
            }
        }
    }
    // x^5 + x + 1 vanishes doubly at 1 modulo 3: that start is passed over, the answer is the same.
    const std::vector<Poly<Rational>> expected{dense({1, 1, 1}), dense({1, 0, -1, 1})};
    EXPECT_EQ(factor_univariate_zassenhaus(dense({1, 1, 0, 0, 0, 1}), 2), expected);
    EXPECT_EQ(factor_univariate_zassenhaus(dense({1, 1, 0, 0, 0, 1}), 3), expected);
    // Irreducible: the driver gives up with {f} only after a proof (an irreducible image).
    const Poly<Rational> sd = dense({1, 0, -10, 0, 1});  // x^4 - 10x^2 + 1 splits modulo every prime
    EXPECT_EQ(factor_univariate_zassenhaus(sd, 2), std::vector<Poly<Rational>>{sd});
    EXPECT_EQ(factor_univariate_zassenhaus(dense({1, 1, 0, 1}), 2), std::vector<Poly<Rational>>{dense({1, 1, 0, 1})});
    // Large coefficients and content on the road that lifts.
    const Poly<Rational> big = scale(dense({-123456789, 0, 1}) * dense({987654321, 3, 0, 1}), Rational(-6, 5));
    EXPECT_EQ(product(factor_univariate_zassenhaus(big, 7), {"x"}), big);
    EXPECT_EQ(normalised_factor_texts(factor_univariate_zassenhaus(big, 7)), normalised_factor_texts(factor_univariate(big)));
    for (int64_t bad : {int64_t(-7), int64_t(0), int64_t(1), int64_t(9), int64_t(1) << 62}) {
        EXPECT_THROW(factor_univariate_zassenhaus(dense({1, 1, 0, 0, 0, 1}), bad), Error) << bad;
    }
    EXPECT_THROW(factor_univariate_zassenhaus(var(0, {"x", "y"}) * var(1, {"x", "y"}), 2), Error);
}

TEST(FactorRational, DegreeTextOrder) {
    EXPECT_TRUE(poly_degree_text_less(dense({5, 1}), dense({0, 0, 1})));
    EXPECT_FALSE(poly_degree_text_less(dense({0, 0, 1}), dense({5, 1})));
    // Equal degrees: byte order of the texts, whatever order they come in.
    std::vector<Poly<Rational>> v{dense({2, 1}), dense({-1, 1}), dense({1, 1})};
    std::sort(v.begin(), v.end(), poly_degree_text_less);
    for (std::size_t i = 1; i < v.size(); ++i) EXPECT_LT(v[i - 1].to_string(), v[i].to_string());
    EXPECT_FALSE(poly_degree_text_less(dense({1, 1}), dense({1, 1})));
}

TEST(FactorRational, HighMultiplicityIsNotCut) {
    std::vector<Rational> c(151, Rational(0));
    c[150] = 1;
    const auto list = factor_univariate(dense(c));
    ASSERT_EQ(list.size(), 150u);
    for (const auto& g : list) EXPECT_EQ(g, dense({0, 1}));
    const auto sf = square_free_factorization(dense(c));
    ASSERT_EQ(sf.size(), 1u);
    EXPECT_EQ(sf[0].second, 150);
}

TEST(FactorRational, ConstantsSignAndOtherVariables) {
    EXPECT_EQ(factor_univariate(cst(0, {"x"})).size(), 1u);
    EXPECT_EQ(factor_univariate(cst(5, {"x"})), std::vector<Poly<Rational>>{cst(5, {"x"})});
    const std::vector<std::string> xy{"x", "y"};
    const auto y = var(1, xy);
    const Poly<Rational> f = cst(3, xy) * y * y - cst(3, xy);
    const auto list = factor_polynomial(f);
    EXPECT_EQ(product(list, xy), f);
    EXPECT_EQ(nonconstant_count(list), 2u);
    // Two occurring variables go to the multivariate factoriser.
    const Poly<Rational> g = var(0, xy) * y;
    EXPECT_EQ(factor_polynomial(g), (std::vector<Poly<Rational>>{var(0, xy), y}));
}

// Products of known irreducibles (cyclotomic polynomials, Eisenstein polynomials,
// x^k - 2, random-shift images of them) come back with exactly as many factors.
TEST(FactorRational, GeneratedProductsOfKnownIrreducibles) {
    const uint64_t seed = 4242;
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    std::mt19937_64 gen(seed);
    std::vector<Poly<Rational>> known = {
        dense({1, 1, 1}), dense({1, -1, 1}), dense({1, 0, 0, 0, 1}), dense({-2, 0, 0, 1}), dense({-2, 0, 0, 0, 0, 1}),
        dense({1, 1, 1, 1, 1}), dense({3, 6, 0, 9, 0, 0, 1}), dense({5, 0, 0, 0, 0, 0, 0, 1}), dense({-3, 2}),
        dense({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}),
    };
    for (int round = 0; round < 12; ++round) {
        std::vector<Poly<Rational>> chosen;
        const int count = 2 + static_cast<int>(gen() % 4);
        Poly<Rational> f = cst(1, {"x"});
        for (int i = 0; i < count; ++i) {
            const Poly<Rational>& g = known[gen() % known.size()];
            chosen.push_back(g);
            f = f * g;
        }
        const auto list = factor_univariate(f);
        EXPECT_EQ(product(list, {"x"}), f) << f.to_string();
        EXPECT_EQ(nonconstant_count(list), chosen.size()) << f.to_string();
    }
}

// The former square-free scheme (Musser's), kept here as the reference the
// decomposition in use must agree with.
std::vector<std::pair<Poly<Rational>, int>> musser_reference(const Poly<Rational>& f) {
    std::vector<std::pair<Poly<Rational>, int>> out;
    const Poly<Rational> P = primitive_part<Rational>(f);
    Poly<Rational> a = univariate_gcd(P, derivative<Rational>(P));
    Poly<Rational> b = quotient_univariate(P, a);
    for (int i = 1; total_degree(b) > 0; ++i) {
        Poly<Rational> y = univariate_gcd(b, a);
        Poly<Rational> z = quotient_univariate(b, y);
        if (total_degree(z) > 0) {
            Poly<Rational> zz = primitive_part<Rational>(z);
            if (leading_coefficient(zz).is_negative()) zz = -zz;
            out.emplace_back(std::move(zz), i);
        }
        b = std::move(y);
        if (total_degree(b) > 0) a = quotient_univariate(a, b);
    }
    return out;
}

TEST(SquareFree, AgreesWithMussersSchemeAndMultipliesBack) {
    const uint64_t seed = 9090;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    const std::vector<Poly<Rational>> known = {dense({1, 1}), dense({-3, 2}), dense({1, 1, 1}), dense({-2, 0, 0, 1}),
                                               dense({1, 0, 0, 0, 1}), dense({7, 0, 5})};
    for (int round = 0; round < 25; ++round) {
        Poly<Rational> f = cst(static_cast<long>(gen() % 5) + 1, {"x"});
        for (const auto& g : known) {
            const int k = static_cast<int>(gen() % 4);
            for (int j = 0; j < k; ++j) f = f * g;
        }
        if (gen() % 2) f = -f;
        if (total_degree(f) == 0) continue;
        SCOPED_TRACE(f.to_string());
        const auto sf = square_free_factorization(f);
        EXPECT_EQ(sf, musser_reference(f));
        Poly<Rational> back = cst(1, {"x"});
        for (std::size_t i = 0; i < sf.size(); ++i) {
            EXPECT_TRUE(is_square_free(sf[i].first));
            if (i > 0) {
                EXPECT_LT(sf[i - 1].second, sf[i].second);
            }
            for (int j = 0; j < sf[i].second; ++j) back = back * sf[i].first;
        }
        Poly<Rational> P = primitive_part<Rational>(f);
        if (leading_coefficient(P).is_negative()) P = -P;
        EXPECT_EQ(back, P);
    }
}

// (x + 1)^1000 once took a thousand divisions of the large gcd; the
// decomposition is one pair, and the factor list has the factor 1000 times.
TEST(SquareFree, HighPowerOfALinearFactor) {
    const Poly<Rational> f = poly_pow(dense({1, 1}), 1000);
    const auto sf = square_free_factorization(f);
    ASSERT_EQ(sf.size(), 1u);
    EXPECT_EQ(sf[0].first, dense({1, 1}));
    EXPECT_EQ(sf[0].second, 1000);
    const auto list = factor_univariate(f * dense({-2, 0, 1}));
    ASSERT_EQ(list.size(), 1001u);
    EXPECT_EQ(list.front(), dense({-2, 0, 1}));
    EXPECT_EQ(list.back(), dense({1, 1}));
}

// c x^N + s(x) with s of small degree: the square-free test reads the gcd
// of f and f' from N f - x f', of s's degree, against f and f'. The
// Euclidean road on f and f' grew its coefficients by N's digits a step and
// ran for minutes at N = 10^6. x^N - N x + N - 1 has the double root 1.
TEST(SquareFree, ALeadingTermPastAGapIsDecidedByTheRest) {
    const uint32_t n = 1000000;
    auto gap = [&](const std::vector<std::pair<uint32_t, long>>& terms) {
        Poly<Rational> f(Rational(0), kVarsX);
        for (const auto& [e, c] : terms) {
            Monomial m = Monomial::zeros(1);
            m.set_exponent(0, e);
            f.add_term(std::move(m), Rational(c));
        }
        return f;
    };
    const struct {
        const char* name;
        Poly<Rational> f;
        bool square_free;
    } cases[] = {
        {"x^N + 3x + 1", gap({{n, 1}, {1, 3}, {0, 1}}), true},
        {"x^N - N x + N - 1", gap({{n, 1}, {1, -static_cast<long>(n)}, {0, static_cast<long>(n) - 1}}), false},
        {"x^N + x^2 (the root 0 twice)", gap({{n, 1}, {2, 1}}), false},
        {"2 x^N - x^5 + 7", gap({{n, 2}, {5, -1}, {0, 7}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_square_free(c.f), c.square_free);
    }
}

// The lifted factors are monic, reduce to the modular factors and multiply
// to f / lc(f) modulo p^k: that determines them, whatever the lifting order.
TEST(HenselLift, LiftsAreTheUniqueMonicLifts) {
    const auto sd = bench_support::swinnerton_dyer(5);
    IntCoeffs f(sd.begin(), sd.end());
    IntCoeffs g = f;
    for (auto& c : g) c *= 3;
    g.insert(g.begin(), mpz_class(0));
    g[0] = 5;  // 3 x S5 + 5, leading coefficient 3
    for (const IntCoeffs& h : {f, g}) {
        for (const uint64_t p : {3ull, 101ull, 4294967311ull}) {
            const ModularRing F = ModularRing::of_known_prime(p);
            const Coeffs image = gfp::monic(F, gfp::image(F, h));
            if (gfp::degree(gfp::image(F, h)) != static_cast<long>(h.size()) - 1) continue;
            if (gfp::gcd(F, image, gfp::derivative(F, image)).size() != 1) continue;
            const std::vector<Coeffs> factors = gfp::factor_square_free(F, image);
            for (const unsigned k : {1u, 2u, 3u, 7u, 40u}) {
                SCOPED_TRACE("p = " + std::to_string(p) + ", k = " + std::to_string(k));
                const std::vector<IntCoeffs> lifted = hensel_lift(h, factors, F, k);
                mpz_class pk;
                mpz_ui_pow_ui(pk.get_mpz_t(), p, k);
                IntCoeffs prod{mpz_class(1)};
                for (std::size_t i = 0; i < lifted.size(); ++i) {
                    ASSERT_EQ(lifted[i].size(), factors[i].size());
                    EXPECT_EQ(lifted[i].back(), 1);
                    EXPECT_EQ(gfp::image(F, lifted[i]), factors[i]);
                    for (const auto& c : lifted[i]) EXPECT_TRUE(sgn(c) >= 0 && c < pk);
                    prod = int_coeffs_mul_mod(prod, lifted[i], pk);
                }
                mpz_class inv;
                ASSERT_NE(mpz_invert(inv.get_mpz_t(), h.back().get_mpz_t(), pk.get_mpz_t()), 0);
                IntCoeffs monic_h = h;
                for (auto& c : monic_h) {
                    c *= inv;
                    mpz_fdiv_r(c.get_mpz_t(), c.get_mpz_t(), pk.get_mpz_t());
                }
                EXPECT_EQ(prod, monic_h);
            }
        }
    }
}

// Irreducible, with 2^(k-1) factors or more modulo every prime: the subset
// search alone cannot settle them.
TEST(FactorRational, SwinnertonDyerComeBackWhole) {
    for (int k : {3, 4, 5, 6, 7}) {
        const auto c = bench_support::swinnerton_dyer(k);
        Poly<Rational> f(Rational(0), {"x"});
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (sgn(c[i]) != 0) f.add_term(Monomial({static_cast<uint32_t>(i)}), Rational(c[i]));
        }
        const auto list = factor_univariate(f);
        ASSERT_EQ(list.size(), 1u) << "k=" << k;
        EXPECT_EQ(list[0], f);
        // Two of them multiplied come back as the two.
        if (k <= 5) {
            const Poly<Rational> g = f * dense({1, 1, 0, 0, 0, 1});
            EXPECT_EQ(nonconstant_count(factor_univariate(g)), 2u + 1u) << "k=" << k;  // x^5 + x + 1 has two factors
        }
    }
}

// N = polynomial_part * D + sum numerator * D / factor^power exactly, every
// numerator of lower degree than its factor, for denominators built from
// repeated linear, quadratic and higher-degree irreducible factors.
TEST(PartialFractionExpansion, RecombinesToTheQuotient) {
    const uint64_t seed = 77;
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    std::mt19937_64 gen(seed);
    const std::vector<std::string> v{"x"};
    const std::vector<Poly<Rational>> pieces = {dense({-1, 1}), dense({3, 2}), dense({1, 1, 1}), dense({-2, 0, 0, 1}),
                                                dense({1, 0, 0, 0, 1})};
    for (int round = 0; round < 10; ++round) {
        Poly<Rational> D = cst(static_cast<long>(1 + gen() % 5), v);
        for (int i = 0, n = 1 + static_cast<int>(gen() % 3); i < n; ++i) {
            D = D * poly_pow(pieces[gen() % pieces.size()], 1 + gen() % 3);
        }
        const Poly<Rational> N = random_poly(gen, v, 5, static_cast<uint32_t>(total_degree(D) + 3), 20);
        const PartialFractionExpansion e = partial_fraction_expansion(N, D);
        Poly<Rational> back = e.polynomial_part * D;
        for (const SimpleFraction& f : e.fractions) {
            EXPECT_LT(total_degree(f.numerator), total_degree(f.factor));
            back = back + quotient_univariate(f.numerator * D, poly_pow(f.factor, static_cast<uint64_t>(f.power)));
        }
        EXPECT_EQ(back, N) << N.to_string() << " / " << D.to_string();
    }
    EXPECT_THROW(partial_fraction_expansion(dense({1}), cst(0, v)), Error);
    EXPECT_EQ(partial_fraction_expansion(dense({1, 2}), cst(4, v)).polynomial_part, dense({1, 2}) * cst(1, v, 4));
}

}  // namespace
}  // namespace tovalix

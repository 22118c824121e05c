// Binomials: the factors read from the two terms (cyclotomic polynomials,
// Capelli's criterion) against the general modular route, huge degrees
// multiplied back at points, and binomials in several variables multiplied back.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "poly/factor_binomial.h"
#include "poly/factor_multivariate.h"
#include "poly/factor_univariate.h"
#include "poly/factor_zassenhaus.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;

// a x^n + b.
Poly<Rational> binomial(uint32_t n, long a, long b) { return px({{Rational(b), {0}}, {Rational(a), {n}}}); }

// The factors as texts, sorted: two factor lists compared as multisets.
std::vector<std::string> sorted_texts(const std::vector<Poly<Rational>>& list) {
    std::vector<std::string> out;
    for (const auto& g : list) out.push_back(g.to_string());
    std::sort(out.begin(), out.end());
    return out;
}

// f(t) modulo p.
uint64_t value_mod(const Poly<Rational>& f, uint64_t t, uint64_t p) {
    uint64_t sum = 0;
    for (const auto& term : f.terms) {
        const mpz_class c = term.coefficient.numerator() % mpz_class(static_cast<unsigned long>(p));
        mpz_class power;
        mpz_class base(static_cast<unsigned long>(t));
        mpz_class modulus(static_cast<unsigned long>(p));
        mpz_powm_ui(power.get_mpz_t(), base.get_mpz_t(), term.monomial.exponent_or_zero(0), modulus.get_mpz_t());
        mpz_class v = (c * power) % modulus;
        if (v < 0) v += modulus;
        sum = (sum + v.get_ui()) % p;
    }
    return sum;
}

// Where the two terms decide the factors, they are those the modular method
// finds; where they do not, the modular method finds the binomial reducible
// (Capelli's criterion is an equivalence).
TEST(FactorBinomial, FactorsReadFromTheTermsAgreeWithTheModularMethod) {
    // c = -b/a for x^n - c: ±1, powers, -4 s^4, and c that are no powers.
    const std::vector<std::pair<long, long>> constants = {
        {1, -1}, {1, 1},  {1, -2}, {1, 2},   {1, -4}, {1, 4},  {1, -8},  {1, 27}, {1, -16},
        {1, 16}, {8, -1}, {4, -3}, {81, 4},  {1, 4},  {4, 1},  {1, -64}, {1, 64}, {1, -9},
        {4, -1}, {9, -4}, {1, 32}, {16, 81}, {3, -2}, {1, 324}, {64, 1},
    };
    std::size_t read = 0;
    for (uint32_t n = 1; n <= 48; ++n) {
        for (const auto& [a, b] : constants) {
            const Poly<Rational> f = binomial(n, a, b);
            SCOPED_TRACE(f.to_string());
            std::vector<Rational> c(n + 1, Rational(0));
            c[0] = b;
            c[n] = a;
            IntCoeffs dense_f(n + 1, 0);
            dense_f[0] = b;
            dense_f[n] = a;
            std::vector<Poly<Rational>> general;
            for (const IntCoeffs& g : factor_square_free_integer(dense_f)) general.push_back(univariate_from_integers(g, kVarsX));
            const auto by_terms = factor_binomial_by_terms(f);
            if (by_terms) {
                ++read;
                EXPECT_EQ(sorted_texts(*by_terms), sorted_texts(general));
            } else {
                EXPECT_GE(general.size(), 2u);
                EXPECT_FALSE(a == 1 && (b == 1 || b == -1));
            }
        }
    }
    EXPECT_GT(read, 700u);
    EXPECT_THROW(factor_binomial_by_terms(binomial(3, -1, 2)), Error);
    EXPECT_THROW(factor_binomial_by_terms(px({{Rational(1), {1}}, {Rational(1), {3}}})), Error);
}

// The whole factor list of a monomial or binomial, its square-free parts read
// from the terms: irreducible factors by degree and coefficients, the factor
// x among them or repeated after them, then the content and the sign.
TEST(FactorBinomial, FactorListOfAFewTermsKeepsTheGeneralForm) {
    struct Case {
        Poly<Rational> f;
        std::vector<std::string> list;
    };
    const Poly<Rational> x = var(0, kVarsX);
    const std::vector<Case> cases = {
        {poly_pow(x, 6) - cst(1, kVarsX), {"(-1) + (1)*x", "(1) + (1)*x", "(1) + (-1)*x + (1)*x^2", "(1) + (1)*x + (1)*x^2"}},
        {poly_pow(x, 7) - x, {"(-1) + (1)*x", "(1)*x", "(1) + (1)*x", "(1) + (-1)*x + (1)*x^2", "(1) + (1)*x + (1)*x^2"}},
        {cst(-6, kVarsX) * poly_pow(x, 4) + cst(6, kVarsX), {"(-1) + (1)*x", "(1) + (1)*x", "(1) + (1)*x^2", "(6)", "(-1)"}},
        {cst(2, kVarsX) * poly_pow(x, 7) + cst(3, kVarsX) * poly_pow(x, 4), {"(3) + (2)*x^3", "(1)*x", "(1)*x", "(1)*x", "(1)*x"}},
        {poly_pow(x, 4) + cst(4, kVarsX), {"(2) + (-2)*x + (1)*x^2", "(2) + (2)*x + (1)*x^2"}},
        {cst(-3, kVarsX) * poly_pow(x, 3), {"(1)*x", "(1)*x", "(1)*x", "(3)", "(-1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f.to_string());
        const auto list = factor_univariate(c.f);
        std::vector<std::string> texts;
        for (const auto& g : list) texts.push_back(g.to_string());
        EXPECT_EQ(texts, c.list);
        EXPECT_EQ(product(list), c.f);
    }
}

// Binomials of huge degree are answered from their terms: the cyclotomic
// factors of x^(10^8) - 1 and x^(2·10^8) + 1 multiply back at sample points
// modulo primes, and x^(10^8) - 2 is irreducible.
TEST(FactorBinomial, HugeDegreeIsReadFromTheTerms) {
    struct Case {
        uint32_t n;
        long b;
        std::size_t factors;
    };
    for (const Case& c : std::vector<Case>{{100000000, -1, 81}, {200000000, 1, 9}, {100000000, 1, 9}}) {
        const Poly<Rational> f = binomial(c.n, 1, c.b);
        SCOPED_TRACE(f.to_string());
        const auto list = factor_univariate(f);
        EXPECT_EQ(list.size(), c.factors);
        uint64_t degree = 0;
        for (const auto& g : list) degree += total_degree(g);
        EXPECT_EQ(degree, c.n);
        for (const uint64_t p : {1000003ull, 998244353ull}) {
            for (const uint64_t t : {2ull, 3ull, 12345ull}) {
                uint64_t value = 1;
                for (const auto& g : list) value = static_cast<uint64_t>((unsigned __int128)value * value_mod(g, t, p) % p);
                EXPECT_EQ(value, value_mod(f, t, p));
            }
        }
    }
    const Poly<Rational> f = binomial(100000000, 1, -2);
    const auto list = factor_univariate(f);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], f);
}

TEST(FactorBinomial, ThousandthPowerMinusOne) {
    std::vector<Rational> c(1001, Rational(0));
    c[0] = -1;
    c[1000] = 1;
    const Poly<Rational> f = dense(c);
    const auto list = factor_univariate(f);
    EXPECT_EQ(list.size(), 16u);  // one factor per divisor of 1000
    EXPECT_EQ(product(list), f);
}

// Each binomial with its number of irreducible factors; the products come back.
TEST(FactorBinomial, SeveralVariablesMultiplyBack) {
    const auto x = var(0, XYZ), y = var(1, XYZ), z = var(2, XYZ);
    struct Case {
        Poly<Rational> f;
        std::size_t factors;
    };
    const std::vector<Case> cases = {
        {poly_pow(x, 100) * poly_pow(y, 100) - cst(1, XYZ), 9},  // one Φd(xy) per divisor of 100
        {poly_pow(x, 6) * poly_pow(y, 4) - cst(1, XYZ), 2},      // (x^3 y^2)^2 - 1
        {poly_pow(x, 6) * poly_pow(y, 4) + cst(1, XYZ), 1},
        {poly_pow(x, 12) * z - poly_pow(y, 8), 1},                // gcd 1: irreducible
        {cst(4, XYZ) * poly_pow(x, 4) * poly_pow(z, 2) - cst(9, XYZ) * poly_pow(y, 6), 2},
        {cst(2, XYZ) * poly_pow(x, 6) * poly_pow(y, 3) + cst(16, XYZ), 2},  // 2 ((x^2 y)^3 + 8)
        {poly_pow(x, 30) - poly_pow(y, 15) * poly_pow(z, 45), 4},           // u^15 - v^15, u = x^2, v = y z^3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f.to_string());
        const auto list = factor_multivariate(c.f);
        EXPECT_EQ(product(list, XYZ), c.f);
        EXPECT_EQ(nonconstant_count(list), c.factors);
        const auto direct = factor_sparse_binomial(c.f);
        EXPECT_EQ(direct.size(), c.factors);
    }
    EXPECT_THROW(factor_sparse_binomial(x * y - x), Error);
    EXPECT_THROW(factor_sparse_binomial(x + y + z), Error);
}

// The real k-th root of a rational, raised back to the k-th power; none
// where no rational one exists, whatever k.
TEST(FactorBinomial, RealRationalRoots) {
    struct Case {
        Rational c;
        uint64_t k;
        std::optional<Rational> root;
    };
    const std::vector<Case> cases = {
        {Rational(8, 27), 3, Rational(2, 3)},  {Rational(-8, 27), 3, Rational(-2, 3)},
        {Rational(16), 4, Rational(2)},        {Rational(-16), 4, std::nullopt},
        {Rational(1), 500000000, Rational(1)}, {Rational(-1), 500000001, Rational(-1)},
        {Rational(2), 500000000, std::nullopt}, {Rational(1, 2), 3, std::nullopt},
        {Rational(-5, 7), 1, Rational(-5, 7)},  {Rational(1024), 10, Rational(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c.to_string() + " " + std::to_string(c.k));
        const std::optional<Rational> r = real_rational_root(c.c, c.k);
        EXPECT_EQ(r, c.root);
        if (r && c.k < 64) {
            EXPECT_EQ(rational_pow(*r, c.k), c.c);
        }
    }
    EXPECT_THROW(real_rational_root(Rational(4), 0), Error);
}

}  // namespace
}  // namespace tovalix

// Tests of the characteristic polynomial: known answers, Cayley-Hamilton,
// trace and determinant, and the modular path against the power sums.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "base/error.h"
#include "matrix/charpoly.h"
#include "matrix/determinant.h"
#include "matrix/multimodular.h"
#include "matrix_test_util.h"
#include "numbertheory/primes.h"
#include "poly/modular_int.h"
#include "poly/poly_content.h"
#include "tests/matrix/eig_support.h"

namespace tovalix {
namespace {

using namespace matrix_test;

using eig_test::coefficients_of;
using eig_test::matrix_of;
using eig_test::random_matrix;


TEST(Charpoly, KnownAnswers) {
    RationalMatrix zero11(11, 11), id11 = identity_matrix(11);
    struct Case {
        const char* name;
        RationalMatrix a;
        std::vector<Rational> expected;  // c_0 .. c_n
    } cases[] = {
        {"0 x 0", RationalMatrix(), {R(1)}},
        {"[[7]]", matrix_of({{R(7)}}), {R(-7), R(1)}},
        {"2 I_3", matrix_scale(identity_matrix(3), R(2)), {R(-8), R(12), R(-6), R(1)}},
        {"[[1/2,0],[0,1/3]]", matrix_of({{R(1, 2), R(0)}, {R(0), R(1, 3)}}), {R(1, 6), R(-5, 6), R(1)}},
        {"zero 11 x 11", zero11, {R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(1)}},
        // (x - 1)^11: coefficients up to 462, negative ones from the symmetric residue.
        {"identity 11 x 11", id11,
         {R(-1), R(11), R(-55), R(165), R(-330), R(462), R(-462), R(330), R(-165), R(55), R(-11), R(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Poly<Rational> p = charpoly(c.a, "x");
        EXPECT_EQ(p.variables, std::vector<std::string>{"x"});
        std::vector<Rational> got = coefficients_of(p);
        got.resize(c.expected.size());
        EXPECT_EQ(got, c.expected) << p.to_string();
    }
}

TEST(Charpoly, NonSquareIsAnError) {
    try {
        charpoly(RationalMatrix(2, 3), "x");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 200);
        EXPECT_STREQ(e.what(), "charpoly requires square matrix");
    }
}

TEST(Charpoly, Predicates) {
    EXPECT_TRUE(is_symmetric(matrix_of({{R(1), R(2)}, {R(2), R(1)}})));
    EXPECT_FALSE(is_symmetric(matrix_of({{R(1), R(2)}, {R(3), R(1)}})));
    EXPECT_FALSE(is_square_symmetric(RationalMatrix(2, 3)));
    EXPECT_FALSE(is_integer_matrix(matrix_of({{R(1), R(1, 2)}})));
    EXPECT_TRUE(is_integer_matrix(matrix_of({{R(1), R(-4)}})));
    const ScaledMatrix s = clear_denominators(matrix_of({{R(1, 4), R(1, 6)}, {R(2), R(-5, 3)}}));
    EXPECT_EQ(s.scale, 12);
    EXPECT_EQ(s.matrix, matrix_of({{R(3), R(2)}, {R(24), R(-20)}}));
}

// p(A) = 0, c_(n-1) = -tr A and c_0 = (-1)^n det A, on both sides of the
// order where the modular path takes over, with and without fractions.
TEST(Charpoly, CayleyHamiltonTraceAndDeterminant) {
    const unsigned seed = 3001;
    std::mt19937_64 gen(seed);
    for (std::size_t n : {1u, 2u, 5u, 10u, 11u, 13u}) {
        for (long den : {1L, 6L}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " n " + std::to_string(n) + " den " + std::to_string(den));
            const RationalMatrix a = random_matrix(gen, n, 9, den);
            const Poly<Rational> p = charpoly(a, "x");
            const std::vector<Rational> c = coefficients_of(p);
            ASSERT_EQ(c.size(), n + 1);
            EXPECT_EQ(c[n], R(1));
            EXPECT_EQ(c[n - 1], -trace(a));
            EXPECT_EQ(c[0], n % 2 == 0 ? determinant(a) : -determinant(a));
            EXPECT_EQ(eig_test::polynomial_of_matrix(p, a), RationalMatrix(n, n));
        }
    }
}

TEST(Charpoly, ModularPathEqualsPowerSums) {
    const unsigned seed = 3002;
    std::mt19937_64 gen(seed);
    for (std::size_t n = 11; n <= 20; ++n) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " n " + std::to_string(n));
        const RationalMatrix a = random_matrix(gen, n, 99);
        EXPECT_EQ(charpoly_modular(a, "x").to_string(), charpoly_power_sums(a, "x").to_string());
    }
}

// Cayley-Hamilton modulo a word prime for matrices of residues: p(A) = 0,
// evaluated by Horner's rule with products mod p.
TEST(Charpoly, ResiduesSatisfyCayleyHamiltonModP) {
    const ModularRing F = ModularRing::of_known_prime(word_prime(3));
    const unsigned seed = 3004;
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<uint64_t> residue(0, F.modulus() - 1);
    for (std::size_t n : {0u, 1u, 2u, 7u, 12u}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " n " + std::to_string(n));
        std::vector<uint64_t> a(n * n);
        for (uint64_t& v : a) v = residue(gen);
        // Zeros below the diagonal in a few columns reach the pivot search.
        if (n > 3) a[2 * n + 0] = a[3 * n + 0] = a[3 * n + 1] = 0;
        const std::vector<uint64_t> c = charpoly_of_residues(a, n, F);
        ASSERT_EQ(c.size(), n + 1);
        EXPECT_EQ(c[n], 1u);
        std::vector<uint64_t> value(n * n, 0);  // Horner: value = value * A + c_k I
        for (std::size_t k = n + 1; k-- > 0;) {
            std::vector<uint64_t> next(n * n, 0);
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t l = 0; l < n; ++l)
                    for (std::size_t j = 0; j < n; ++j)
                        next[i * n + j] = F.add(next[i * n + j], F.mul(value[i * n + l], a[l * n + j]));
            for (std::size_t i = 0; i < n; ++i) next[i * n + i] = F.add(next[i * n + i], c[k]);
            value = std::move(next);
        }
        EXPECT_EQ(value, std::vector<uint64_t>(n * n, 0));
    }
}

// 50 x 50 entries in [-99, 99]: coefficients of up to about 400 bits, far
// beyond what 16 primes below 2^16 can hold. det(k I - A) = p(k) at a few
// integers k ties every coefficient down through the Vandermonde system.
TEST(Charpoly, Large50x50AgreesWithDeterminants) {
    const unsigned seed = 3003;
    std::mt19937_64 gen(seed);
    const RationalMatrix a = random_matrix(gen, 50, 99);
    const Poly<Rational> p = charpoly(a, "x");
    const std::vector<Rational> c = coefficients_of(p);
    ASSERT_EQ(c.size(), 51u);
    EXPECT_GT(mpz_sizeinbase(c[0].numerator().get_mpz_t(), 2), 300u) << "seed " << seed;
    EXPECT_EQ(c[0], determinant_crt(a));
    EXPECT_EQ(c[49], -trace(a));
    for (long k : {-3L, 1L, 7L}) {
        RationalMatrix b = matrix_scale(a, R(-1));
        for (std::size_t i = 0; i < 50; ++i) b.at(i, i) += R(k);
        EXPECT_EQ(evaluate_univariate(p, R(k)), determinant_crt(b)) << "k " << k << " seed " << seed;
    }
}

}  // namespace
}  // namespace tovalix

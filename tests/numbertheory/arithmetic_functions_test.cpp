// Arithmetic functions: known values, multiplicativity and the identities
// that tie them together, up to and beyond the 64-bit range.
#include "numbertheory/arithmetic_functions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>

#include "base/error.h"

namespace tovalix {
namespace {

mpz_class z(const char* text) { return mpz_class(text); }

TEST(ArithmeticFunctions, KnownValues) {
    struct Row {
        long n;
        int mu;
        long phi;
        long sigma0, sigma1;
        long r2, re;
    };
    // r2 and rE: the sums over the representations counted by brute force below.
    const Row rows[] = {
        {1, 1, 1, 1, 1, 4, 6},      {2, -1, 1, 2, 3, 4, 0},     {3, -1, 2, 2, 4, 0, 6},
        {4, 0, 2, 3, 7, 4, 6},      {6, 1, 2, 4, 12, 0, 0},     {9, 0, 6, 3, 13, 4, 6},
        {12, 0, 4, 6, 28, 0, 6},    {25, 0, 20, 3, 31, 12, 6},  {30, -1, 8, 8, 72, 0, 0},
        {49, 0, 42, 3, 57, 4, 18},  {65, 1, 48, 4, 84, 16, 0},  {91, 1, 72, 4, 112, 0, 24},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        const mpz_class n = r.n;
        EXPECT_EQ(mobius_mu(n), r.mu);
        EXPECT_EQ(euler_phi(n), r.phi);
        EXPECT_EQ(divisor_sigma(0, n), r.sigma0);
        EXPECT_EQ(divisor_sigma(1, n), r.sigma1);
        EXPECT_EQ(sum_of_two_squares_count(n), r.r2);
        EXPECT_EQ(eisenstein_norm_count(n), r.re);
    }
    EXPECT_EQ(euler_phi(mpz_class(0)), 0);
    EXPECT_EQ(divisor_sigma(7, mpz_class(0)), 0);
    EXPECT_EQ(sum_of_two_squares_count(mpz_class(0)), 1);
    EXPECT_EQ(sum_of_two_squares_count(mpz_class(-1)), 0);
    EXPECT_EQ(eisenstein_norm_count(mpz_class(0)), 1);
}

TEST(ArithmeticFunctions, ThetaCountsMatchBruteForce) {
    for (long n = 1; n <= 300; ++n) {
        SCOPED_TRACE(n);
        long two = 0, eisenstein = 0;
        for (long x = -30; x <= 30; ++x)
            for (long y = -30; y <= 30; ++y) {
                two += x * x + y * y == n;
                eisenstein += x * x + x * y + y * y == n;
            }
        EXPECT_EQ(sum_of_two_squares_count(mpz_class(n)), two);
        EXPECT_EQ(eisenstein_norm_count(mpz_class(n)), eisenstein);
    }
}

TEST(ArithmeticFunctions, IdentitiesOnSmallIntegers) {
    // Σ_{d|n} φ(d) = n, Σ_{d|n} μ(d) = [n = 1], σ_k against the divisor sum.
    for (long n = 1; n <= 400; ++n) {
        SCOPED_TRACE(n);
        mpz_class phi_sum = 0, sigma2 = 0;
        long mu_sum = 0;
        for (long d = 1; d <= n; ++d) {
            if (n % d) continue;
            phi_sum += euler_phi(mpz_class(d));
            mu_sum += mobius_mu(mpz_class(d));
            sigma2 += d * d;
        }
        EXPECT_EQ(phi_sum, n);
        EXPECT_EQ(mu_sum, n == 1 ? 1 : 0);
        EXPECT_EQ(divisor_sigma(2, mpz_class(n)), sigma2);
    }
    // σ5 against the sum of the fifth powers of the divisors
    for (std::uint64_t n : {1u, 2u, 12u, 97u, 360u, 1001u}) {
        SCOPED_TRACE(n);
        mpz_class sigma5 = 0;
        for (std::uint64_t d = 1; d <= n; ++d) {
            if (n % d == 0) sigma5 += mpz_class(static_cast<unsigned long>(d * d)) * (d * d) * d;
        }
        EXPECT_EQ(divisor_sigma5(n), sigma5);
    }
}

TEST(ArithmeticFunctions, MultiplicativeBeyondSixtyFourBits) {
    // Coprime pairs whose product passes 2^64: the functions are multiplicative.
    const mpz_class a = z("18446744073709551557");  // the largest prime below 2^64
    const mpz_class b = z("1000000007") * 12;
    ASSERT_EQ(gcd(a, b), 1);
    EXPECT_EQ(euler_phi(a * b), euler_phi(a) * euler_phi(b));
    EXPECT_EQ(mobius_mu(a * b), mobius_mu(a) * mobius_mu(b));
    EXPECT_EQ(divisor_sigma(3, a * b), divisor_sigma(3, a) * divisor_sigma(3, b));
    EXPECT_EQ(euler_phi(a), a - 1);
    EXPECT_EQ(mobius_mu(a), -1);
    // The 64-bit entry point of φ agrees with the exact one at the top of its range.
    EXPECT_EQ(euler_phi(std::uint64_t{18446744073709551557ULL}), 18446744073709551556ULL);
}

TEST(ArithmeticFunctions, KroneckerOnSixtyFourBitEdges) {
    struct Row {
        std::int64_t a, n;
        int expected;
    };
    const Row rows[] = {{1, 0, 1}, {-1, 0, 1}, {2, 0, 0}, {0, 1, 1}, {0, -1, 1}, {-1, -1, -1}, {2, 8, 0},
                        {3, 8, -1}, {5, -7, -1}, {-5, -7, -1}, {-3, 4, 1},
                        // -2^63 = -(2^63): (−2^63 / 3) = (−1/3)(2/3)^63 = (−1)(−1) = 1.
                        {INT64_MIN, 3, 1}, {3, INT64_MIN, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.a) + " / " + std::to_string(r.n));
        EXPECT_EQ(kronecker_symbol(r.a, r.n), r.expected);
    }
    // The word-size symbol against the exact one on random pairs of every size.
    const std::uint64_t seed = 58;
    std::mt19937_64 random(seed);
    for (int i = 0; i < 20000; ++i) {
        const int bits_a = static_cast<int>(random() % 64), bits_n = static_cast<int>(random() % 64);
        std::int64_t a = static_cast<std::int64_t>(random() >> (63 - bits_a));
        std::int64_t n = static_cast<std::int64_t>(random() >> (63 - bits_n));
        if ((random() & 1) && a != INT64_MIN) a = -a;
        if ((random() & 1) && n != INT64_MIN) n = -n;
        const mpz_class za(static_cast<long>(a)), zn(static_cast<long>(n));
        ASSERT_EQ(kronecker_symbol(a, n), mpz_kronecker(za.get_mpz_t(), zn.get_mpz_t())) << a << " / " << n << " seed " << seed;
    }
    // Beyond 64 bits the symbol is taken on the exact integers: (2^64 + 1 / 7) = -1.
    EXPECT_EQ(kronecker_symbol(z("18446744073709551617"), mpz_class(7)), -1);
}

TEST(ArithmeticFunctions, DivisorSumTablesAgreeWithFactorisation) {
    for (unsigned k : {0u, 1u, 3u, 5u, 11u, 40u}) {
        SCOPED_TRACE(k);
        const auto table = divisor_sigma_table(k, 500);
        ASSERT_EQ(table.size(), 500u);
        EXPECT_EQ(table[0], 0);
        for (long n = 1; n < 500; ++n) EXPECT_EQ(table[n], divisor_sigma(k, mpz_class(n))) << n;
    }
}

TEST(ArithmeticFunctions, RefusesWhatHasNoValue) {
    EXPECT_THROW(mobius_mu(mpz_class(0)), Error);
    EXPECT_THROW(euler_phi(mpz_class(-3)), Error);
    EXPECT_THROW(divisor_sigma(1, mpz_class(-3)), Error);
    // A σ_k too large to build is refused before it is built.
    EXPECT_THROW(divisor_sigma(std::uint64_t{1} << 40, mpz_class(10)), Error);
}

}  // namespace
}  // namespace tovalix

// Integer factorisation and primality: products multiply back, and every
// listed prime passes a Miller-Rabin test written here on random bases,
// independent of the test the factoriser uses.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/primality.h"
#include "tests/support/cpu_time.h"

namespace tovalix {
namespace {

// Strong probable-prime test to `rounds` random bases drawn from a fixed seed.
bool independent_strong_test(const mpz_class& n, int rounds = 40) {
    if (n < 2) return false;
    if (n < 4) return true;
    if (mpz_even_p(n.get_mpz_t())) return false;
    mpz_class d = n - 1;
    const mp_bitcnt_t s = mpz_scan1(d.get_mpz_t(), 0);
    mpz_tdiv_q_2exp(d.get_mpz_t(), d.get_mpz_t(), s);
    gmp_randclass rng(gmp_randinit_mt);
    rng.seed(12345);
    mpz_class a, x;
    for (int r = 0; r < rounds; ++r) {
        a = rng.get_z_range(n - 3) + 2;
        mpz_powm(x.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
        if (x == 1 || x == n - 1) continue;
        bool witness = true;
        for (mp_bitcnt_t i = 1; i < s && witness; ++i) {
            x = x * x % n;
            if (x == n - 1) witness = false;
        }
        if (witness) return false;
    }
    return true;
}

std::string show(const IntegerFactorList& list) {
    std::string out;
    for (const auto& [p, e] : list) out += p.get_str() + "^" + std::to_string(e) + " ";
    return out;
}

// The product of the list is |n|, the primes ascend, each passes the test.
void expect_factorisation(const mpz_class& n, const IntegerFactorList& list) {
    mpz_class product = 1, pk;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& [p, e] = list[i];
        EXPECT_TRUE(independent_strong_test(p)) << p << " listed as prime in " << show(list);
        EXPECT_GE(e, 1);
        if (i > 0) {
            EXPECT_LT(list[i - 1].first, p) << show(list);
        }
        mpz_pow_ui(pk.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(e));
        product *= pk;
    }
    EXPECT_EQ(product, abs(n)) << "factors " << show(list);
}

mpz_class big(const char* text) { return mpz_class(text); }

TEST(IntegerFactor, KnownFactorisations) {
    struct Case {
        const char* n;
        const char* expected;
    };
    const Case cases[] = {
        {"1", ""},
        {"-1", ""},
        {"-12", "2^2 3^1 "},
        {"1024", "2^10 "},
        {"103", "103^1 "},
        {"10403", "101^1 103^1 "},  // 101 * 103
        {"10609", "103^2 "},
        {"18446744073709551617", "274177^1 67280421310721^1 "},  // 2^64 + 1
        {"3000000000000000015830000000000000002703", "10000000000000000051^1 300000000000000000053^1 "},
        // 2^128 + 1, a 17-digit and a 22-digit prime.
        {"340282366920938463463374607431768211457", "59649589127497217^1 5704689200685129054721^1 "},
        // A 15-digit factor of a 64-digit number: a curve finds it.
        {"1000000000000310000000000000000000000000000000000900000000000279",
         "100000000000031^1 10000000000000000000000000000000000000000000000009^1 "},
        // A 50-digit semiprime: the quadratic sieve.
        {"30000000000000000000000277000000000000000000000469",
         "1000000000000000000000007^1 30000000000000000000000067^1 "},
        // Squares of primes above the trial bound, and a power of ten.
        {"1000000014000000049", "1000000007^2 "},
        {"1000000000000000000000000000000000000", "2^36 5^36 "},
        {"4611686014132420609", "2147483647^2 "},
        {"18446744073709551557", "18446744073709551557^1 "},  // the largest prime word
        {"18446744030759878681", "4294967291^2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const IntegerFactorList list = factor_integer(big(c.n));
        EXPECT_EQ(show(list), c.expected);
        expect_factorisation(big(c.n), list);
    }
}

TEST(IntegerFactor, ZeroIsRefused) {
    try {
        factor_integer(0);
        FAIL() << "no error for 0";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
        EXPECT_STREQ(e.what(), "factor_integer: cannot factor zero");
    }
}

// Was: one recursion per prime factor, so a long chain of equal factors
// could exhaust the stack.
TEST(IntegerFactor, HugePowersStayFlat) {
    mpz_class n;
    mpz_ui_pow_ui(n.get_mpz_t(), 2, 100000);
    IntegerFactorList list = factor_integer(n);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first, 2);
    EXPECT_EQ(list[0].second, 100000);
    mpz_ui_pow_ui(n.get_mpz_t(), 1000003, 3000);
    list = factor_integer(n * 7);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].first, 1000003);
    EXPECT_EQ(list[1].second, 3000);
}

// A small prime's power is divided out at once, not one factor at a time (a
// pass over a million bits for each of 600000 threes), and within a second.
TEST(IntegerFactor, PowersOfSmallPrimesAreDividedOutAtOnce) {
    mpz_class three, five;
    mpz_ui_pow_ui(three.get_mpz_t(), 3, 600000);
    mpz_ui_pow_ui(five.get_mpz_t(), 5, 1000);
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
    const IntegerFactorList list = factor_integer(three * five * 7 * 4099);
    EXPECT_LT(cpu.seconds(), 1.0 * test_support::kSanitizerSlowdown);
    EXPECT_EQ(show(list), "3^600000 5^1000 7^1 4099^1 ");
}

// Products of random primes of 8 to 48 bits, with repeats, multiply back.
TEST(IntegerFactor, RandomProductsMultiplyBack) {
    const uint64_t seed = 20261214;
    std::mt19937_64 gen(seed);
    gmp_randclass rng(gmp_randinit_mt);
    rng.seed(seed);
    for (int round = 0; round < 40; ++round) {
        mpz_class n = 1, p;
        const int count = 1 + static_cast<int>(gen() % 5);
        for (int i = 0; i < count; ++i) {
            const unsigned bits = 8 + static_cast<unsigned>(gen() % 41);
            mpz_class r = rng.get_z_bits(bits);
            mpz_nextprime(p.get_mpz_t(), r.get_mpz_t());
            n *= p;
            if (gen() % 4 == 0) n *= p;
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + " n = " + n.get_str());
        expect_factorisation(n, factor_integer(n));
    }
}

// Was: a composite whose rho search failed was listed as if prime. Now it is
// split or the factorisation stops with an error.
TEST(IntegerFactor, HardCompositeIsNeverListedAsPrime) {
    // Two 50-digit primes: beyond the budget of the splitters.
    mpz_class p, q;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, 49);
    mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
    mpz_ui_pow_ui(q.get_mpz_t(), 10, 49);
    q *= 3;
    mpz_nextprime(q.get_mpz_t(), q.get_mpz_t());
    set_wall_clock_limit(1);
    try {
        const IntegerFactorList list = factor_integer(p * q);
        set_wall_clock_limit(0);
        expect_factorisation(p * q, list);
    } catch (const Error& e) {
        set_wall_clock_limit(0);
        EXPECT_TRUE(e.code() == 300 || e.code() == 304) << e.what();
    }
}

// 2^p - 1.
mpz_class mersenne_number(unsigned long p) { return (mpz_class(1) << p) - 1; }

// Each row is asked twice: with no limit, and under one, where numbers of
// 8192 bits and more are first divided by the small primes and put to the
// strong test to base 2 between polls. That test is passed by every strong
// pseudoprime to base 2, so its pass must never be the answer: a composite
// 2^p - 1, p prime, passes it and is still declared composite.
TEST(IsProbablePrime, Table) {
    struct Case {
        mpz_class n;
        bool prime;
    };
    const Case cases[] = {
        {big("-7"), false},
        {big("0"), false},
        {big("1"), false},
        {big("2"), true},
        {big("3"), true},
        {big("4"), false},
        {big("561"), false},                  // Carmichael
        {big("2047"), false},                 // 2^11 - 1 = 23·89, the least strong pseudoprime to base 2
        {big("3215031751"), false},           // strong pseudoprime to bases 2, 3, 5, 7
        {big("3825123056546413051"), false},  // strong pseudoprime to the first nine prime bases
        {big("18446744073709551557"), true},
        {big("18446744073709551617"), false},
        {mersenne_number(127), true},
        {big("318665857834031151167461"), false},  // strong pseudoprime to the first twelve prime bases
        {mersenne_number(8192), false},            // 3 divides it
        {mersenne_number(8243), false},            // 16487 = 2·8243 + 1 divides it; passes the test to base 2
        {mersenne_number(9689), true},
    };
    struct Disarm {
        ~Disarm() { set_wall_clock_limit(0); }
    } disarm;
    for (const Case& c : cases) {
        const std::size_t bits = mpz_sizeinbase(c.n.get_mpz_t(), 2);
        SCOPED_TRACE(bits > 200 ? "a number of " + std::to_string(bits) + " bits" : c.n.get_str());
        for (const uint64_t limit : {0, 60}) {
            set_wall_clock_limit(limit);
            EXPECT_EQ(is_probable_prime(c.n), c.prime) << "limit " << limit;
        }
        set_wall_clock_limit(0);
        if (c.n > 1) {
            EXPECT_EQ(independent_strong_test(c.n, bits > 1000 ? 2 : 40), c.prime);
        }
    }
    // The composite 2^p - 1 above is a strong probable prime to base 2, by
    // 2^p = 1 modulo it, and 16487 divides it.
    const mpz_class n = mersenne_number(8243), two = 2, d = (n - 1) / 2;
    mpz_class x;
    mpz_powm(x.get_mpz_t(), two.get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
    EXPECT_EQ(x, 1);
    EXPECT_NE(mpz_divisible_ui_p(n.get_mpz_t(), 16487), 0);
}

TEST(FactorFactorial, SmallAndAgainstTheProduct) {
    EXPECT_TRUE(factor_factorial(0).empty());
    EXPECT_TRUE(factor_factorial(1).empty());
    EXPECT_EQ(show(factor_factorial(10)), "2^8 3^4 5^2 7^1 ");
    for (const unsigned long n : {2ul, 97ul, 1000ul}) {
        SCOPED_TRACE(n);
        mpz_class f;
        mpz_fac_ui(f.get_mpz_t(), n);
        expect_factorisation(f, factor_factorial(n));
    }
    EXPECT_THROW(factor_factorial(100000000), Error);
}

}  // namespace
}  // namespace tovalix

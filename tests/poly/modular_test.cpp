// Tests of modular arithmetic, modulus checks, inverses, primality and random primes.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/thread_pool.h"
#include "poly/modular_int.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "numbertheory/primes.h"
#include "poly/ring_traits.h"

namespace tovalix {
namespace {

// Reference product computed exactly in GMP. The remainder is below m, so get_si returns it
// without loss.
int64_t mpz_mulmod(int64_t a, int64_t b, int64_t m) {
    mpz_class r = mpz_class(static_cast<long>(a)) * mpz_class(static_cast<long>(b));
    r %= mpz_class(static_cast<long>(m));
    return r.get_si();
}

TEST(ModularIntRT, ProductsAreExactForLargeModuli) {
    // Moduli above 3037000500 overflowed a signed 64-bit product.
    const int64_t primes[] = {3037000493, 4294967291, 1000000000000000003, 9223372036854775783};
    for (int64_t p : primes) {
        SCOPED_TRACE(p);
        // Primality is asserted first, so an arithmetic mismatch below cannot stem from a bad
        // modulus.
        ASSERT_TRUE(is_prime_u64_deterministic(static_cast<uint64_t>(p)));
        // a = p - 2 and b about p/3 make the true product far wider than 64 bits for the large
        // primes.
        const int64_t a = p - 2, b = p / 3 + 7;
        ModularIntRT x(a, p), y(b, p);
        EXPECT_EQ((x * y).value, mpz_mulmod(a, b, p));
        // The reference sum is formed in GMP because a + b itself can pass the int64 range near
        // 2^63.
        EXPECT_EQ((x + y).value, (mpz_class(static_cast<long>(a)) + b) % p);
        EXPECT_EQ((x * ModularIntRT::inv(x)).value, 1);
        EXPECT_EQ((x - x).value, 0);
        EXPECT_EQ((-x + x).value, 0);
    }
}

TEST(ModularIntRT, EveryModulusEntryChecksPrimality) {
    // Negative numbers, 0, 1 and composites such as squares and the Carmichael number 561 must all
    // be refused.
    const int64_t bad[] = {-7, 0, 1, 4, 9, 561, 3037000499, 4294967297};
    for (int64_t m : bad) {
        SCOPED_TRACE(m);
        // Each of the four ways to supply a modulus must check it independently.
        EXPECT_THROW(ModularIntRT(1, m), Error);
        EXPECT_THROW(ModularRing{m}, Error);
        EXPECT_THROW(mod_inverse_prime(3, m), Error);
        EXPECT_THROW(Poly<ModularIntRT>(int64_t{1}, m, {"x"}), Error);
    }
    try {
        ModularIntRT(1, 15);
        FAIL();
    } catch (const Error& e) {
        // A non-prime modulus raises error code 200.
        EXPECT_EQ(e.code(), 200);
    }
    // A zero made without a field takes the other operand's.
    EXPECT_EQ((ModularIntRT() + ModularIntRT(3, 7)).modulus, 7);
    // Two zeros with no field multiply to 0 without throwing.
    EXPECT_EQ((ModularIntRT() * ModularIntRT()).value, 0);
    // A default ModularRing has no modulus, so it cannot produce a one.
    EXPECT_THROW(RingTraits<ModularIntRT>::one(ModularRing()), Error);
}

TEST(ModularIntRT, InverseEdgeCases) {
    struct Case {
        int64_t a, p, inv;
    };
    // Worked entries: 3*5 = 15 = 1 mod 7; -3 is 4 mod 7 and 4*2 = 8 = 1; -3 is 38 mod 41 and 38*27
    // = 1026 = 25*41 + 1. Residues 0 and 14 mod 7 give 0 instead of throwing.
    const Case cases[] = {{3, 7, 5}, {-3, 7, 2}, {-3, 41, 27}, {0, 41, 0}, {14, 7, 0}, {4, 2, 1}, {1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " mod " << c.p);
        EXPECT_EQ(mod_inverse_prime(c.a, c.p), c.inv);
        EXPECT_EQ(mod_inverse_prime(c.a, c.p), c.inv);  // cached or table, same answer
    }
    // Unlike mod_inverse_prime, ModularIntRT::inv throws on zero.
    EXPECT_THROW(ModularIntRT::inv(ModularIntRT(0, 7)), Error);
    ModularIntRT r = ModularIntRT::inv(ModularIntRT(3, 7));
    EXPECT_EQ(r.value, 5);
    EXPECT_EQ(r.modulus, 7);
    // Operands with different moduli cannot be added.
    EXPECT_THROW(ModularIntRT(1, 7) + ModularIntRT(1, 11), Error);
}

TEST(ModularIntRT, InverseCacheIsSafeAcrossThreads) {
    // Many threads filling and reading their caches with colliding windows.
    std::vector<std::thread> threads;
    // Each thread counts only into its own slot, so no two threads write the same element.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            // 1000003 and 1001027 share their cache window (both 579 mod 1024).
            for (int64_t p : {int64_t{1000003}, int64_t{1001027}, int64_t{2147483647}}) {
                for (int64_t a = 1; a < 3000; ++a) {
                    // The factor t + 1 makes each thread request a different sequence of residues;
                    // the largest product, 2999*8*7919, fits in int64.
                    int64_t x = (a * (t + 1) * 7919) % p;
                    // Zero has no inverse and is skipped.
                    if (x == 0) continue;
                    int64_t inv = mod_inverse_prime(x, p);
                    if (mul_mod(x, inv, p) != 1) ++failures[t];
                }
            }
        });
    }
    // All threads are joined before failures is read.
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

// Reduction by the precomputed reciprocal against GMP, over the whole range
// of double words it accepts (high word below p) and for moduli of every size.
TEST(ModularRing, ReductionAndInverseAgreeWithGmp) {
    const uint64_t seed = 4242;
    std::mt19937_64 gen(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const uint64_t primes[] = {2, 3, 65537, 2147483647, 3037000493, (1ull << 61) - 1, word_prime(0), word_prime(5),
                               9223372036854775783ull};
    for (uint64_t p : primes) {
        SCOPED_TRACE(p);
        const ModularRing R(static_cast<int64_t>(p));
        const mpz_class P(std::to_string(p));
        for (int k = 0; k < 2000; ++k) {
            // k = 0 uses the largest accepted double word, hi = p - 1 with lo all ones; k = 1 uses
            // zero.
            uint64_t hi = k == 0 ? p - 1 : gen() % p, lo = k == 0 ? ~0ull : gen();
            if (k == 1) hi = 0, lo = 0;
            // The 128-bit value hi*2^64 + lo is built from decimal strings because gmpxx has no
            // constructor taking unsigned long long.
            mpz_class x = (mpz_class(std::to_string(hi)) << 64) + mpz_class(std::to_string(lo));
            mpz_class r = x % P;
            ASSERT_EQ(R.reduce(hi, lo), std::stoull(r.get_str())) << hi << " " << lo;
            const uint64_t a = gen() % p;
            const uint64_t inv = R.inv(a);
            // For a = 0 both sides are 0 and no inverse is checked.
            ASSERT_EQ(a == 0 ? 0 : R.mul(a, inv), a == 0 ? 0u : 1u) << a;
        }
        // from_signed maps -1 to p - 1.
        EXPECT_EQ(R.from_signed(-1), p - 1);
    }
    EXPECT_THROW(ModularRing{15}, Error);
    EXPECT_THROW(ModularRing{-7}, Error);
}

TEST(Primes, WordPrimesDescendBelowTwoToThe62) {
    // Starting from 2^62, each word_prime(i) must be prime and smaller than the last.
    uint64_t previous = 1ull << 62;
    for (std::size_t i = 0; i < 150; ++i) {
        const uint64_t p = word_prime(i);
        ASSERT_LT(p, previous);
        ASSERT_TRUE(is_prime_u64_deterministic(p));
        // Every odd number strictly between consecutive entries must be composite, so the list
        // skips no prime.
        for (uint64_t c = p + 2; c < previous; c += 2) ASSERT_FALSE(is_prime_u64_deterministic(c)) << c;
        previous = p;
    }
}

TEST(Primes, DeterministicTest) {
    struct Case {
        uint64_t n;
        bool prime;
    };
    const Case cases[] = {{0, false},
                          {1, false},
                          {2, true},
                          {3, true},
                          {5, true},
                          {7, true},
                          {9, false},
                          {25, false},
                          {4033, false},
                          {4681, false},
                          {(1ull << 61) - 1, true},
                          {~0ull, false},
                          {18446744073709551557ull, true},
                          {3215031751ull, false},          // strong pseudoprime to 2, 3, 5, 7
                          {3825123056546413051ull, false}}; // strong pseudoprime to the first 9 primes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(is_prime_u64_deterministic(c.n), c.prime);
        // Each case is also checked against GMP's probabilistic test with 40 rounds.
        EXPECT_EQ(is_prime_u64_deterministic(c.n), mpz_probab_prime_p(mpz_class(std::to_string(c.n)).get_mpz_t(), 40) > 0);
    }
}

TEST(Primes, AgreesWithTrialDivisionBelowTwoHundredThousand) {
    // Includes composites that divide one of the bases (73 * 193 = 14089 divides 28178).
    std::vector<bool> composite(200000, false);
    // Sieve of Eratosthenes: marking starts at i*i, so the outer loop can stop once i*i reaches
    // the size.
    for (uint64_t i = 2; i * i < composite.size(); ++i) {
        if (!composite[i]) {
            for (uint64_t j = i * i; j < composite.size(); j += i) composite[j] = true;
        }
    }
    for (uint64_t n = 0; n < composite.size(); ++n) {
        // Every n below 200000 is compared with the sieve; 0 and 1 count as not prime.
        ASSERT_EQ(is_prime_u64_deterministic(n), n >= 2 && !composite[n]) << n;
    }
}

TEST(Primes, RandomPrimeIsAlwaysPrimeWithTheRightSize) {
    RandomSource random(RandomSource::kDefaultSeed);
    SCOPED_TRACE("seed " + std::to_string(random.seed()));
    // Sizes of 0 and 1 bits both yield 2, and 2 bits yield 3.
    EXPECT_EQ(random_prime(0, random), 2);
    EXPECT_EQ(random_prime(1, random), 2);
    EXPECT_EQ(random_prime(2, random), 3);
    for (unsigned bits : {3u, 5u, 17u, 31u, 62u, 64u, 65u, 100u, 300u}) {
        SCOPED_TRACE(bits);
        mpz_class p = random_prime(bits, random);
        EXPECT_GT(mpz_probab_prime_p(p.get_mpz_t(), 30), 0);
        // The bit size is capped at 256, so a 300-bit request gives a 256-bit prime.
        EXPECT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), std::min(bits, 256u));
    }
    // A range holding exactly one prime is found even when random draws miss it.
    EXPECT_EQ(random_prime_in_range(24, 30, random), 29u);
    // 25 through 28 are all composite, so a range with no prime throws.
    EXPECT_THROW(random_prime_in_range(24, 28, random), Error);
    // gcd(0, 0) is 0, and the sign of negative inputs is dropped.
    EXPECT_EQ(integer_gcd(0, 0), 0);
    EXPECT_EQ(integer_gcd(-4, 6), 2);
    mpz_class r = random_integer_with_bits(130, random);
    // The top bit is set, so the value has exactly 130 bits.
    EXPECT_EQ(mpz_sizeinbase(r.get_mpz_t(), 2), 130u);
    // The same seed gives the same primes.
    RandomSource first(7), second(7);
    // Two sources with the same seed must produce the same sequence of primes.
    for (unsigned bits : {20u, 61u, 200u}) EXPECT_EQ(random_prime(bits, first), random_prime(bits, second));
}

TEST(ModularPoly, ArithmeticOverGFp) {
    const int64_t p = 1000000007;
    std::vector<std::string> v{"x", "y"};
    const ModularRing F(p);
    Poly<ModularIntRT> x(std::size_t{0}, v, F), y(std::size_t{1}, v, F);
    Poly<ModularIntRT> one(int64_t{1}, p, v);
    Poly<ModularIntRT> s = x + y + one;
    Poly<ModularIntRT> sq = s * s;
    // (x + y + 1)^2 has 6 terms with coefficients 1 and 2.
    EXPECT_EQ(sq.terms.size(), 6u);
    // Subtracting equal products must cancel every term.
    Poly<ModularIntRT> diff = sq - s * s;
    EXPECT_TRUE(diff.is_zero());
    // (x + y)^p = x^p + y^p in characteristic p, checked for p = 5.
    const ModularRing F5(5);
    Poly<ModularIntRT> x5(std::size_t{0}, v, F5), y5(std::size_t{1}, v, F5);
    Poly<ModularIntRT> f = poly_pow(x5 + y5, 5);
    // The middle binomial coefficients of (x + y)^5 are multiples of 5 and vanish, leaving x^5 +
    // y^5.
    EXPECT_EQ(f.terms.size(), 2u);
    // Scaling by 3 and then making monic must bring the leading coefficient back to 1.
    Poly<ModularIntRT> m = make_monic(scale(f, ModularIntRT(3, 5)));
    EXPECT_TRUE(RingTraits<ModularIntRT>::is_one(leading_coefficient(m)));
}

// Work over GF(p) handed to the worker pool computes in the polynomial's
// field, not in whatever a worker thread last used: each task builds its
// variables and the power p^0 from the ring carried by the operands.
TEST(ModularPoly, ProductsOnThePoolStayInTheirField) {
    const std::vector<std::string> v{"x", "y"};
    const int64_t moduli[] = {5, 7, 1000000007, 2147483647};
    // work takes x from s.ring_context(), so a task builds x in s's own field and not in a default
    // field.
    auto work = [&v](const Poly<ModularIntRT>& s) {
        Poly<ModularIntRT> x(std::size_t{0}, v, s.ring_context());
        Poly<ModularIntRT> f = poly_pow(s, 0) + poly_pow(s * x, 3);
        return f * (f + s) - poly_pow(s - s, 0);
    };
    // Four workers for four moduli, so tasks for different fields run side by side.
    ThreadPool pool(4);
    std::vector<Poly<ModularIntRT>> operands, expected;
    for (int64_t p : moduli) {
        const ModularRing F(p);
        Poly<ModularIntRT> s = Poly<ModularIntRT>(std::size_t{1}, v, F) + Poly<ModularIntRT>(int64_t{3}, p, v);
        operands.push_back(s);
        // Expected results are computed serially on the test thread.
        expected.push_back(work(s));
    }
    for (int round = 0; round < 4; ++round) {
        std::vector<std::future<Poly<ModularIntRT>>> results;
        // Each task holds references to work and to an element of operands; neither is modified
        // while the tasks run.
        for (const Poly<ModularIntRT>& s : operands) results.push_back(pool.submit([&work, &s] { return work(s); }));
        for (std::size_t i = 0; i < results.size(); ++i) {
            Poly<ModularIntRT> r = pool.wait(results[i]);
            EXPECT_EQ(r, expected[i]) << moduli[i];
            // Every coefficient of the result must carry its operand's modulus.
            for (const PolyTerm<ModularIntRT>& t : r.terms) ASSERT_EQ(t.coefficient.modulus, moduli[i]);
        }
    }
}

}  // namespace
}  // namespace tovalix

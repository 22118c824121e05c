// Deterministic 64-bit primality, the small primes, the word primes, random primes and the integer gcd.
#include "numbertheory/primes.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/scratch_mpz.h"
#include "base/word_mod.h"

namespace tovalix {

bool is_prime_u64_deterministic(uint64_t n) noexcept {
    if (n < 2) return false;
    // The small primes are answered directly and 2, 3 and 5 are divided out before any
    // exponentiation.
    if (n == 2 || n == 3 || n == 5 || n == 7) return true;
    if (n % 2 == 0 || n % 3 == 0 || n % 5 == 0) return false;
    uint64_t d = n - 1;
    unsigned s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    // Each base is reduced modulo n; a base that becomes 0 is skipped, since it says nothing about
    // n.
    static const uint64_t bases[] = {2, 325, 9375, 28178, 450775, 9780504, 1795265022};
    for (uint64_t b : bases) {
        uint64_t a = b % n;
        if (a == 0) continue;
        uint64_t x = powmod_u64(a, d, n);
        // This is the strong test with n - 1 = d 2^s: a^d must be 1, or some a^(d 2^r) with r < s
        // must be n - 1, or n is composite.
        if (x == 1 || x == n - 1) continue;
        bool passed = false;
        for (unsigned r = 1; r < s; ++r) {
            x = mulmod_u64(x, x, n);
            if (x == n - 1) {
                passed = true;
                break;
            }
        }
        if (!passed) return false;
    }
    return true;
}

std::vector<uint32_t> primes_up_to(uint32_t limit) {
    // The size is computed in size_t and p, q in 64 bits, so limit = 2^32 - 1 neither wraps the
    // size nor overflows p * p or q += p.
    std::vector<bool> composite(static_cast<std::size_t>(limit) + 1, false);
    std::vector<uint32_t> out;
    for (uint64_t p = 2; p <= limit; ++p) {
        if (composite[p]) continue;
        out.push_back(static_cast<uint32_t>(p));
        // Marking starts at p * p because smaller multiples of p have a smaller prime factor and
        // were marked already. The result is every prime up to limit in ascending order, and it is
        // empty for limit < 2.
        for (uint64_t q = p * p; q <= limit; q += p) composite[q] = true;
    }
    return out;
}

const std::vector<uint32_t>& small_primes() {
    // This is a function-local static, built once on first use, and it holds the primes below
    // kSmallPrimeBound.
    static const std::vector<uint32_t> table = primes_up_to(kSmallPrimeBound - 1);
    return table;
}

namespace {

// The first 64 word primes, so that ordinary computations never search.
constexpr uint64_t kFirstWordPrimes[64] = {
    4611686018427387847ull, 4611686018427387817ull, 4611686018427387787ull, 4611686018427387761ull,
    4611686018427387751ull, 4611686018427387737ull, 4611686018427387733ull, 4611686018427387709ull,
    4611686018427387701ull, 4611686018427387631ull, 4611686018427387617ull, 4611686018427387587ull,
    4611686018427387461ull, 4611686018427387421ull, 4611686018427387409ull, 4611686018427387329ull,
    4611686018427387323ull, 4611686018427387301ull, 4611686018427387271ull, 4611686018427387241ull,
    4611686018427387139ull, 4611686018427387131ull, 4611686018427387127ull, 4611686018427387113ull,
    4611686018427387091ull, 4611686018427387073ull, 4611686018427386981ull, 4611686018427386923ull,
    4611686018427386911ull, 4611686018427386903ull, 4611686018427386897ull, 4611686018427386887ull,
    4611686018427386707ull, 4611686018427386663ull, 4611686018427386611ull, 4611686018427386551ull,
    4611686018427386471ull, 4611686018427386389ull, 4611686018427386351ull, 4611686018427386329ull,
    4611686018427386323ull, 4611686018427386309ull, 4611686018427386287ull, 4611686018427386231ull,
    4611686018427386207ull, 4611686018427386203ull, 4611686018427386201ull, 4611686018427386081ull,
    4611686018427386023ull, 4611686018427385993ull, 4611686018427385981ull, 4611686018427385861ull,
    4611686018427385831ull, 4611686018427385801ull, 4611686018427385763ull, 4611686018427385717ull,
    4611686018427385687ull, 4611686018427385657ull, 4611686018427385619ull, 4611686018427385553ull,
    4611686018427385537ull, 4611686018427385529ull, 4611686018427385507ull, 4611686018427385483ull,
};

}  // namespace

uint64_t word_prime(std::size_t index) {
    // Later indices are cached in `more` under the mutex, and each index returns the same prime
    // every time.
    if (index < 64) return kFirstWordPrimes[index];
    static std::mutex lock;
    static std::vector<uint64_t> more;  // word_prime(64 + i) at i
    std::lock_guard<std::mutex> guard(lock);
    const std::size_t i = index - 64;
    if (more.size() <= i) {
        // Descending segments of odd candidates, sieved by the odd small
        // primes before the deterministic test: about one candidate in eight
        // is left to test, where one in twenty-two is prime. A segment is
        // always finished, so the next call starts below it.
        const std::vector<uint32_t>& sieving = small_primes();
        constexpr std::size_t kSegment = std::size_t{1} << 14;
        std::vector<char> composite(kSegment);
        // The search continues downward from the smallest prime found so far, and the start stays
        // odd because every prime here is odd.
        uint64_t top = more.empty() ? kFirstWordPrimes[63] - 2 : more.back() - 2;
        // Sixteen primes beyond the one asked for are found, so nearby later indices need no new
        // search.
        while (more.size() <= i + 16) {
            // Entry j stands for top - 2j.
            std::fill(composite.begin(), composite.end(), 0);
            for (std::size_t k = 1; k < sieving.size(); ++k) {  // sieving[0] = 2
                const uint32_t q = sieving[k];
                const uint64_t r = top % q;
                // top - 2j = 0 mod q  <=>  2j = r mod q.
                for (uint64_t j = r % 2 == 0 ? r / 2 : (r + q) / 2; j < kSegment; j += q) composite[j] = 1;
            }
            for (std::size_t j = 0; j < kSegment; ++j) {
                // Candidates are pushed in descending order, so more stays sorted downward and
                // more[i] is the (i+1)-th prime below the table.
                if (!composite[j] && is_prime_u64_deterministic(top - 2 * j)) more.push_back(top - 2 * j);
            }
            top -= 2 * kSegment;
        }
    }
    return more[i];
}

uint64_t random_prime_in_range(uint64_t lo, uint64_t hi, RandomSource& random) {
    if (lo > hi) throw Error(ErrorCode::kDomainError, "random_prime_in_range: empty range");
    // Up to 10000 uniform draws come first; the scan below runs only when all of them miss.
    for (int i = 0; i < 10000; ++i) {
        uint64_t c = random.uniform(lo, hi);
        if (is_prime_u64_deterministic(c)) return c;
    }
    // Deterministic search from a random point upward, wrapping to lo once.
    uint64_t start = random.uniform(lo, hi);
    for (uint64_t c = start;; ++c) {
        if (is_prime_u64_deterministic(c)) return c;
        // The loop breaks at hi before incrementing, so c never wraps when hi = 2^64 - 1.
        if (c == hi) break;
    }
    // The scan wraps to cover [lo, start), so every value in the range is tried once before the
    // error is thrown.
    for (uint64_t c = lo; c < start; ++c) {
        if (is_prime_u64_deterministic(c)) return c;
    }
    throw Error(ErrorCode::kDomainError,
                "random_prime_in_range: no prime in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
}

mpz_class random_integer_with_bits(unsigned bits, RandomSource& random) {
    if (bits == 0) return 0;
    // With bit bits - 1 set, the result has exactly `bits` bits; for bits = 8 it lies in [128,
    // 255].
    mpz_class r = random.integer_bits(bits - 1);
    mpz_setbit(r.get_mpz_t(), bits - 1);
    return r;
}

mpz_class random_prime(unsigned bits, RandomSource& random) {
    if (bits <= 1) return 2;
    if (bits > 256) bits = 256;
    if (bits <= 64) {
        uint64_t lo = (uint64_t(1) << (bits - 1)) + 1;
        // Shifting by 64 is undefined, so the 64-bit upper end is written as all ones.
        uint64_t hi = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
        if (bits == 2) lo = 3;  // the only 2-bit prime above 2^(bits-1) is 3
        uint64_t p = random_prime_in_range(lo, hi, random);
        mpz_class r;
        // One word is imported with least significant order and native endianness, which works
        // however wide unsigned long is.
        mpz_import(r.get_mpz_t(), 1, -1, sizeof(p), 0, 0, &p);
        return r;
    }
    mpz_class limit = mpz_class(1) << bits;
    mpz_class q = random_integer_with_bits(bits, random);
    // The candidate is made odd, then stepped by 2; a candidate that reaches 2^bits is redrawn so
    // the bit length holds.
    mpz_setbit(q.get_mpz_t(), 0);
    for (int i = 0; i < 500; ++i) {
        if (mpz_probab_prime_p(q.get_mpz_t(), 25) > 0) return q;
        q += 2;
        if (q >= limit) {
            q = random_integer_with_bits(bits, random);
            mpz_setbit(q.get_mpz_t(), 0);
        }
    }
    // Never hand back a non-prime: take the next probable prime, redrawing
    // whenever it leaves the range (Bertrand's postulate guarantees one inside).
    for (;;) {
        mpz_nextprime(q.get_mpz_t(), q.get_mpz_t());
        if (q < limit) return q;
        q = random_integer_with_bits(bits, random);
    }
}

mpz_class integer_gcd(const mpz_class& a, const mpz_class& b) {
    ScratchMpz g;
    // GMP gives a nonnegative gcd, which is 0 only when both a and b are 0.
    mpz_gcd(g.get(), a.get_mpz_t(), b.get_mpz_t());
    return mpz_class(g.get());
}

}  // namespace tovalix

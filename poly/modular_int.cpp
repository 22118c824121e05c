// ModularIntRT arithmetic, the current modulus and the modular inverse with its caches.
#include "poly/modular_int.h"

#include <array>
#include <string>

#include "base/error.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

// Moduli this thread has already checked; a small ring buffer.
struct CheckedModuli {
    // Starting with 2 in every slot marks the prime 2 as checked; with eight slots, the ninth
    // distinct modulus overwrites the oldest.
    std::array<int64_t, 8> values{2, 2, 2, 2, 2, 2, 2, 2};
    unsigned next = 0;
    bool contains(int64_t p) const noexcept {
        for (int64_t v : values) {
            if (v == p) return true;
        }
        return false;
    }
    void add(int64_t p) noexcept {
        values[next] = p;
        next = (next + 1) % values.size();
    }
};
// One buffer per thread, so checks need no locking.
thread_local CheckedModuli tl_checked;

constexpr int64_t kSmallPrimes[11] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};

struct SmallPrimeInverses {
    // Rows are indexed by residue, and entry 0 stays 0 because 0 has no inverse; the entries come
    // from a brute-force search, for example p = 7 and j = 3 give 5.
    int64_t rows[11][37] = {};
    SmallPrimeInverses() {
        for (int r = 0; r < 11; ++r) {
            int64_t p = kSmallPrimes[r];
            for (int64_t j = 1; j < p; ++j) {
                for (int64_t k = 1; k < p; ++k) {
                    if ((j * k) % p == 1) rows[r][j] = k;
                }
            }
        }
    }
};

const SmallPrimeInverses& small_prime_inverses() {
    static const SmallPrimeInverses table;
    return table;
}

// Returns -1 for any modulus outside the table, 2 among them.
int small_prime_row(int64_t p) noexcept {
    for (int r = 0; r < 11; ++r) {
        if (kSmallPrimes[r] == p) return r;
    }
    return -1;
}

// Per-thread cache of recent inverses: 1024 slots, a window of four per modulus,
// and a clock hand that evicts slots whose referenced bit is clear.
struct InverseCacheSlot {
    uint64_t key = 0;
    int64_t value = 0;
    uint8_t valid = 0;
    uint8_t referenced = 0;
};

struct InverseCache {
    std::array<InverseCacheSlot, 1024> slots{};
    unsigned hand = 0;

    // Probes the four slots from p mod 1024. Slots never turn invalid again and insert fills the
    // first invalid slot, so an invalid slot ends the search.
    bool lookup(uint64_t key, int64_t p, int64_t& out) noexcept {
        for (unsigned k = 0; k < 4; ++k) {
            InverseCacheSlot& s = slots[(static_cast<uint64_t>(p) + k) % 1024];
            if (!s.valid) return false;
            if (s.key == key) {
                s.referenced = 1;
                out = s.value;
                return true;
            }
        }
        return false;
    }

    // Fills the first free slot of the window. When all four are taken, the hand, shared by every
    // window, clears referenced bits in turn; after four rounds any slot is taken, so all four
    // referenced means the fifth round replaces the slot at the hand.
    void insert(uint64_t key, int64_t p, int64_t value) noexcept {
        unsigned base = static_cast<unsigned>(static_cast<uint64_t>(p) % 1024);
        for (unsigned k = 0; k < 4; ++k) {
            InverseCacheSlot& s = slots[(base + k) % 1024];
            if (!s.valid) {
                s = {key, value, 1, 1};
                return;
            }
        }
        // All four valid: second-chance sweep over the window, starting at the hand.
        for (unsigned round = 0; round < 8; ++round) {
            unsigned k = (hand + round) % 4;
            InverseCacheSlot& s = slots[(base + k) % 1024];
            if (!s.referenced || round >= 4) {
                s = {key, value, 1, 1};
                hand = (k + 1) % 4;
                return;
            }
            s.referenced = 0;
        }
    }
};

InverseCache& inverse_cache() {
    thread_local InverseCache cache;
    return cache;
}

// Shared steps of mod_inverse_prime and ModularIntRT::inv, for a prime p and any a.
int64_t inverse_steps(int64_t a, int64_t p) {
    if (p <= 37) {
        int r = small_prime_row(p);
        if (r >= 0) {
            int64_t x = reduce_mod(a, p);
            int64_t v = small_prime_inverses().rows[r][x];
            // A zero entry means a is divisible by p; the general path below then returns 0.
            if (v != 0) return v;
        }
    }
    // With a and p both below 2^31 the packed key is unique for the pair; a negative a is never
    // cached because its unsigned value exceeds the bound.
    const bool cacheable = p < (int64_t(1) << 31) && static_cast<uint64_t>(a) < (uint64_t(1) << 31);
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(p);
    int64_t out;
    if (cacheable && inverse_cache().lookup(key, p, out)) return out;
    int64_t result;
    if (p == 2) {
        result = 1;
    } else {
        int64_t x = reduce_mod(a, p);
        result = x == 0 ? 0 : static_cast<int64_t>(invmod_u64(static_cast<uint64_t>(x), static_cast<uint64_t>(p)));
    }
    if (cacheable) inverse_cache().insert(key, p, result);
    return result;
}

// A zero operand takes on the other's modulus, so zeros of different moduli combine; two nonzero
// operands of different moduli throw.
int64_t common_modulus(const ModularIntRT& a, const ModularIntRT& b) {
    if (a.modulus == b.modulus) return a.modulus;
    if (a.value == 0) return b.modulus;
    if (b.value == 0) return a.modulus;
    throw Error(ErrorCode::kDimensionMismatch, "ModularIntRT: operands have different moduli (" +
                                                   std::to_string(a.modulus) + " and " + std::to_string(b.modulus) +
                                                   ")");
}

}  // namespace

// The shift puts the top bit of p at bit 63, so for p = 7 it is 61 and d_ = 7 << 61.
void ModularRing::set(uint64_t p) noexcept {
    p_ = p;
    shift_ = static_cast<unsigned>(__builtin_clzll(p));
    d_ = p << shift_;
    // The quotient lies in [2^64, 2^65); keeping the low word subtracts 2^64.
    dinv_ = static_cast<uint64_t>(~static_cast<unsigned __int128>(0) / d_);
}

ModularRing::ModularRing(int64_t p, const char* where) {
    require_prime_modulus(p, where);
    set(static_cast<uint64_t>(p));
}

// Skips the primality test, so p must already be known prime.
ModularRing ModularRing::of_known_prime(uint64_t p) noexcept {
    ModularRing r;
    r.set(p);
    return r;
}

void require_prime_modulus(int64_t p, const char* where) {
    // Any p below 2 is rejected before the cache lookup, so the initial 2 entries cannot admit it;
    // a cache hit skips the deterministic primality test.
    if (p >= 2 && tl_checked.contains(p)) return;
    if (p < 2 || !is_prime_u64_deterministic(static_cast<uint64_t>(p))) {
        throw Error(ErrorCode::kDomainError, std::string(where) + ": modulus " + std::to_string(p) + " is not a prime");
    }
    tl_checked.add(p);
}

int64_t mod_inverse_prime(int64_t a, int64_t p) {
    require_prime_modulus(p, "mod_inverse_prime");
    // Zero maps to 0 here, whereas ModularIntRT::inv throws on it.
    if (a == 0) return 0;
    return inverse_steps(a, p);
}

ModularIntRT::ModularIntRT(int64_t v, int64_t p) {
    require_prime_modulus(p, "ModularIntRT");
    value = reduce_mod(v, p);
    modulus = p;
}

ModularIntRT ModularIntRT::inv(const ModularIntRT& a) {
    if (a.value == 0) throw Error(ErrorCode::kDivisionByZero, "ModularIntRT::inv(0)");
    ModularIntRT r;
    r.value = inverse_steps(a.value, a.modulus);
    r.modulus = a.modulus;
    return r;
}

ModularIntRT operator+(const ModularIntRT& a, const ModularIntRT& b) {
    ModularIntRT r;
    r.modulus = common_modulus(a, b);
    r.value = add_mod(a.value, b.value, r.modulus);
    return r;
}

ModularIntRT operator-(const ModularIntRT& a) {
    ModularIntRT r;
    r.modulus = a.modulus;
    // Negation keeps the operand's modulus and maps 0 to 0, so subtraction below checks moduli
    // only in the addition.
    r.value = a.value == 0 ? 0 : a.modulus - a.value;
    return r;
}

ModularIntRT operator-(const ModularIntRT& a, const ModularIntRT& b) { return a + (-b); }

ModularIntRT operator*(const ModularIntRT& a, const ModularIntRT& b) {
    ModularIntRT r;
    r.modulus = common_modulus(a, b);
    // Two zeros of no field yet multiply to the same.
    r.value = a.value == 0 || b.value == 0 ? 0 : mul_mod(a.value, b.value, r.modulus);
    return r;
}

// The inverse is taken in b's modulus, so a zero divisor throws before the moduli are compared.
ModularIntRT operator/(const ModularIntRT& a, const ModularIntRT& b) {
    return a * ModularIntRT::inv(b);
}

}  // namespace tovalix

// ModularIntRT: an integer modulo a prime chosen at run time, and modular inverses.
#pragma once

#include <cstdint>

#include "base/word_mod.h"

namespace tovalix {

// Checks that p is a prime of at least 2 (deterministic for every 64-bit value)
// and raises Error 200 "<where>: modulus <p> is not a prime" otherwise.
// Recently accepted moduli are remembered per thread, so repeated checks are cheap.
void require_prime_modulus(int64_t p, const char* where);

// The inverse of a modulo a prime p in [0, p) (by invmod_u64), 0 when p
// divides a. Error 200 when p is not a prime. Small primes use a
// table; other pairs below 2^31 go through a per-thread cache of 1024 slots.
int64_t mod_inverse_prime(int64_t a, int64_t p);

// (a * b) mod m for 0 <= a, b < m, formed in 128 bits.
inline int64_t mul_mod(int64_t a, int64_t b, int64_t m) noexcept {
    return static_cast<int64_t>(mulmod_u64(static_cast<uint64_t>(a), static_cast<uint64_t>(b), static_cast<uint64_t>(m)));
}
// (a + b) mod m for 0 <= a, b < m, without signed overflow.
inline int64_t add_mod(int64_t a, int64_t b, int64_t m) noexcept {
    return static_cast<int64_t>(addmod_u64(static_cast<uint64_t>(a), static_cast<uint64_t>(b), static_cast<uint64_t>(m)));
}
// x mod m taken in [0, m).
inline int64_t reduce_mod(int64_t x, int64_t m) noexcept {
    int64_t r = x % m;
    return r < 0 ? r + m : r;
}

// The prime field GF(p) as an explicit context, for p a prime below 2^63.
// Products are reduced by multiplying with a reciprocal of p computed once
// (division of a two-word number by a precomputed inverse, after Moeller and
// Granlund), so no hardware division runs per operation. Residues are
// unsigned and kept in [0, p). A default-made ring has modulus 0: no field
// chosen yet.
class ModularRing {
public:
    ModularRing() = default;
    // Error 200 "<where>: modulus <p> is not a prime" unless p is a prime below 2^63.
    explicit ModularRing(int64_t p, const char* where = "ModularRing");
    // For a p already known to be a prime below 2^63 (the word-prime table): no test.
    static ModularRing of_known_prime(uint64_t p) noexcept;

    uint64_t modulus() const noexcept { return p_; }

    // (hi * 2^64 + lo) mod p; requires hi < p.
    uint64_t reduce(uint64_t hi, uint64_t lo) const noexcept {
        // Work with the divisor shifted so that its top bit is set.
        const uint64_t u1 = shift_ ? (hi << shift_) | (lo >> (64 - shift_)) : hi;
        const uint64_t u0 = lo << shift_;
        const unsigned __int128 q = static_cast<unsigned __int128>(dinv_) * u1 +
                                    ((static_cast<unsigned __int128>(u1) << 64) | u0);
        const uint64_t q1 = static_cast<uint64_t>(q >> 64) + 1;
        const uint64_t q0 = static_cast<uint64_t>(q);
        uint64_t r = u0 - q1 * d_;
        if (r > q0) r += d_;
        if (r >= d_) r -= d_;
        return r >> shift_;
    }
    // x mod p for a double-word x below p * 2^64.
    uint64_t reduce(unsigned __int128 x) const noexcept {
        return reduce(static_cast<uint64_t>(x >> 64), static_cast<uint64_t>(x));
    }
    // x mod p for any single word.
    uint64_t reduce_word(uint64_t x) const noexcept { return x < p_ ? x : reduce(0, x); }
    // The residue of a signed value.
    uint64_t from_signed(int64_t v) const noexcept {
        if (v >= 0) return reduce_word(static_cast<uint64_t>(v));
        const uint64_t r = reduce_word(uint64_t(0) - static_cast<uint64_t>(v));
        return r == 0 ? 0 : p_ - r;
    }
    // Operands below are residues in [0, p).
    uint64_t mul(uint64_t a, uint64_t b) const noexcept {
        return reduce(static_cast<unsigned __int128>(a) * b);
    }
    uint64_t add(uint64_t a, uint64_t b) const noexcept {
        const uint64_t s = a + b;
        return s >= p_ ? s - p_ : s;
    }
    uint64_t sub(uint64_t a, uint64_t b) const noexcept { return a >= b ? a - b : a - b + p_; }
    uint64_t neg(uint64_t a) const noexcept { return a == 0 ? 0 : p_ - a; }
    // b^e by binary powering (b^0 = 1).
    uint64_t pow(uint64_t b, uint64_t e) const noexcept {
        uint64_t r = 1;
        while (e != 0) {
            if (e & 1) r = mul(r, b);
            e >>= 1;
            if (e != 0) b = mul(b, b);
        }
        return r;
    }
    // The inverse of a by the extended Euclidean algorithm (p is a prime, so
    // no test is needed); 0 for a = 0.
    uint64_t inv(uint64_t a) const noexcept { return invmod_u64(a, p_); }

    friend bool operator==(const ModularRing& a, const ModularRing& b) noexcept { return a.p_ == b.p_; }

private:
    uint64_t p_ = 0;
    uint64_t d_ = 0;     // p << shift_
    uint64_t dinv_ = 0;  // floor((2^128 - 1) / d_) - 2^64
    unsigned shift_ = 0;
    void set(uint64_t p) noexcept;
};

// An element of GF(p): value in [0, modulus), modulus a prime. Each value
// carries its modulus, so arithmetic needs no ambient state; constants made
// without an operand (zero, one, variables) take the field from the
// polynomial's ring context (RingTraits<ModularIntRT>::Context).
struct ModularIntRT {
    int64_t value;
    int64_t modulus;

    // The zero of no field yet (modulus 0); in an operation it takes the
    // other operand's modulus.
    ModularIntRT() noexcept : value(0), modulus(0) {}
    // v mod p; Error 200 when p is not a prime.
    ModularIntRT(int64_t v, int64_t p);
    // v mod the field's modulus (already known to be a prime).
    ModularIntRT(int64_t v, const ModularRing& field) noexcept
        : value(static_cast<int64_t>(field.from_signed(v))), modulus(static_cast<int64_t>(field.modulus())) {}

    bool is_zero() const noexcept { return value == 0; }
    bool is_one() const noexcept { return value == 1; }

    // Inverse with a's modulus; Error 201 "ModularIntRT::inv(0)" for value 0.
    static ModularIntRT inv(const ModularIntRT& a);

    // Operands of different moduli raise Error 102, except that a zero takes
    // the other operand's modulus.
    friend ModularIntRT operator+(const ModularIntRT& a, const ModularIntRT& b);
    friend ModularIntRT operator-(const ModularIntRT& a, const ModularIntRT& b);
    friend ModularIntRT operator*(const ModularIntRT& a, const ModularIntRT& b);
    friend ModularIntRT operator/(const ModularIntRT& a, const ModularIntRT& b);
    friend ModularIntRT operator-(const ModularIntRT& a);
    // Equal values and equal moduli.
    friend bool operator==(const ModularIntRT& a, const ModularIntRT& b) noexcept {
        return a.value == b.value && a.modulus == b.modulus;
    }
    friend bool operator!=(const ModularIntRT& a, const ModularIntRT& b) noexcept {
        return !(a == b);
    }
};

}  // namespace tovalix

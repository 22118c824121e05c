// ModularIntRT: an integer modulo a prime chosen at run time, and modular inverses.
#pragma once

#include <cstdint>

namespace tovalix {

// The calling thread's current modulus (2 when the thread starts). Every
// ModularIntRT operation records its result's modulus here; a value made
// without operands (a zero) takes it.
int64_t current_modulus() noexcept;
// Sets the current modulus after checking that p is a prime (Error 200 otherwise).
void set_current_modulus(int64_t p);

// Checks that p is a prime of at least 2 (deterministic for every 64-bit value)
// and raises Error 200 "<where>: modulus <p> is not a prime" otherwise.
// Recently accepted moduli are remembered per thread, so repeated checks are cheap.
void require_prime_modulus(int64_t p, const char* where);

// a^(p-2) mod p for a prime p, that is the inverse of a modulo p in [0, p),
// 0 when p divides a. Error 200 when p is not a prime. Small primes use a
// table; other pairs below 2^31 go through a per-thread cache of 1024 slots.
int64_t mod_inverse_prime(int64_t a, int64_t p);

// (a * b) mod m for 0 <= a, b < m, formed in 128 bits.
inline int64_t mul_mod(int64_t a, int64_t b, int64_t m) noexcept {
    return static_cast<int64_t>(static_cast<unsigned __int128>(static_cast<uint64_t>(a)) *
                                static_cast<uint64_t>(b) % static_cast<uint64_t>(m));
}
// (a + b) mod m for 0 <= a, b < m, without signed overflow.
inline int64_t add_mod(int64_t a, int64_t b, int64_t m) noexcept {
    uint64_t s = static_cast<uint64_t>(a) + static_cast<uint64_t>(b);
    if (s >= static_cast<uint64_t>(m)) s -= static_cast<uint64_t>(m);
    return static_cast<int64_t>(s);
}
// x mod m taken in [0, m).
inline int64_t reduce_mod(int64_t x, int64_t m) noexcept {
    int64_t r = x % m;
    return r < 0 ? r + m : r;
}

// An element of GF(p): value in [0, modulus), modulus a prime.
struct ModularIntRT {
    int64_t value;
    int64_t modulus;

    // Zero modulo the thread's current modulus.
    ModularIntRT() noexcept;
    // v mod p; Error 200 when p is not a prime. Records p as the current modulus.
    ModularIntRT(int64_t v, int64_t p);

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

// Dirichlet characters modulo q, exact: every value is 0 or a root of unity
// ζ_D^e of the character group's exponent D, kept as the exponent e.
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace tovalix {

struct DirichletCharacter {
    std::uint64_t modulus = 1;
    // Values are exp(2πi·e/denominator); denominator is the exponent of
    // (Z/qZ)^* (1 for q <= 2).
    std::uint64_t denominator = 1;
    // Entry r (0 <= r < modulus): e, or kZero where gcd(r, q) > 1.
    std::vector<std::int64_t> exponents;
    static constexpr std::int64_t kZero = -1;

    // χ(a), a reduced modulo q: exactly 0, ±1 or ±i where the value is one of
    // those (never 6e-17 in place of 0), else cos and sin of the angle.
    std::complex<double> value(std::uint64_t a) const;
    // χ(a) for a real character: -1, 0 or 1. Error 100 when χ(a) is not real.
    int real_value(std::uint64_t a) const;
    // Whether every value is real (-1, 0, 1): the order divides 2.
    bool is_real() const;
};

// The largest modulus whose characters are listed: the table of all of them
// holds q·φ(q) values.
inline constexpr std::uint64_t kMaxCharacterTableModulus = 3000;
// The largest modulus of a single character (its table holds q values).
inline constexpr std::uint64_t kMaxCharacterModulus = 10000000;

// Character number `index` (0 <= index < φ(q)) modulo q >= 1. The list is the
// product of the characters modulo the prime powers p^e of q (the smallest
// prime's position varying fastest); modulo p^e (p odd) character c sends the
// least primitive root g to exp(2πi·c/φ(p^e)); modulo 4 the second character
// is -1 at 3; modulo 2^e (e >= 3), with every odd r = ±5^j, the character at
// position 2c + s is (-1)^s at -1 and exp(2πi·c/2^(e-2)) at 5. Position 0 is
// the principal character. Error 100 for q = 0 or index >= φ(q); Error 300
// for q > kMaxCharacterModulus.
DirichletCharacter dirichlet_character(std::uint64_t q, std::uint64_t index);

// All φ(q) characters modulo q in that order. Error 100 for q = 0; Error 300
// for q > kMaxCharacterTableModulus.
std::vector<DirichletCharacter> dirichlet_characters(std::uint64_t q);

// One value as the character table prints it: the real part as printf's %g,
// then the imaginary part with its sign as %+f and "i" when it is not zero
// ("1", "-1", "0+1.000000i", "0.5-0.866025i").
std::string character_value_text(const DirichletCharacter& chi, std::uint64_t a);

}  // namespace tovalix

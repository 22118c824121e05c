// p-adic integers of fixed absolute precision: a residue modulo p^N with its
// prime p and precision N, with the ring operations, the valuation, the
// logarithm, the exponential and the square root.
#pragma once

#include <cstdint>
#include <string>

#include <gmpxx.h>

#include "base/rational.h"

namespace tovalix {

// The largest p^N a p-adic number may carry, in bits: beyond it the series
// of log and exp would run for minutes on numbers of megabytes.
inline constexpr std::uint64_t kMaxPAdicModulusBits = std::uint64_t{1} << 20;

// A p-adic integer known modulo p^N: p a prime, N >= 1, the value in
// [0, p^N). p^N is kept with the number, so no operation recomputes it.
//
// Errors of every constructor, in this order: Error 100 "PAdicNumber: p ≥ 2
// required", Error 100 "PAdicNumber: precision ≥ 1 required", Error 100
// "PAdicNumber: p must be prime, not <p>" (the series, the valuation and the
// square roots mean nothing for a composite base), Error 300 "PAdicNumber:
// precision too large: p^N exceeds 2^20 bits".
class PAdicNumber {
public:
    // value mod p^N (a negative value gives its residue: -1 mod 5^3 is 124).
    PAdicNumber(mpz_class p, std::uint64_t N, mpz_class value);

    static PAdicNumber from_integer(mpz_class p, std::uint64_t N, const mpz_class& n);
    // a/b as a·b^(-1) mod p^N; Error 201 "PAdicNumber::from_rational:
    // denominator divisible by p" when p divides b. 1/3 mod 5^3 is 42.
    static PAdicNumber from_rational(mpz_class p, std::uint64_t N, const Rational& r);

    const mpz_class& prime() const noexcept { return p_; }
    std::uint64_t precision() const noexcept { return N_; }
    const mpz_class& value() const noexcept { return value_; }
    // p^N.
    const mpz_class& modulus() const noexcept { return modulus_; }
    bool is_zero() const { return value_ == 0; }
    // The number with this p and N and the given value, reduced mod p^N.
    PAdicNumber with_value(mpz_class value) const;
    bool operator==(const PAdicNumber& other) const;

    // The exponent of p in the value; N for the value 0.
    std::uint64_t valuation() const;

    // log(x) = sum (-1)^(i+1) (x-1)^i / i for x ≡ 1 (mod p), to the full
    // precision N; Error 200 "p-adic log requires x ≡ 1 (mod p)" otherwise.
    PAdicNumber log() const;
    // exp(x) = sum x^i / i! where it converges, x ≡ 0 (mod p) for odd p and
    // x ≡ 0 (mod 4) for p = 2, to the full precision N; Error 200 "p-adic exp
    // requires x ≡ 0 (mod p)" or "p-adic exp requires x ≡ 0 (mod 4) for
    // p = 2" otherwise.
    PAdicNumber exp() const;
    // A square root y, y^2 = x, with only the digits x determines: for x =
    // p^(2k) u with u a unit known modulo p^M (M = N - 2k) the root p^k r is
    // known modulo p^(N-k) for odd p and p^(N-k-1) for p = 2 (r determined up
    // to sign modulo 2^(M-1)); the root of 0 mod p^N is 0 mod p^ceil(N/2).
    // Of the two roots ±y, the one whose unit part has the smaller residue
    // modulo p (for p = 2: modulo 2^(M-1)).
    // Error 200 "p-adic sqrt requires even valuation", "p-adic sqrt: unit is
    // not a square mod p", "p-adic sqrt: unit is not a square mod 8" (p = 2)
    // or "p-adic sqrt: precision too small to decide" (p = 2 with M < 3 and
    // a unit ≡ 1 mod 4, which may or may not be a square).
    PAdicNumber sqrt() const;

    // "value mod p^N" in decimal: 7 mod 5^4.
    std::string to_string() const;

private:
    // A number whose p and N have been checked and whose modulus is p^N; the
    // value is reduced.
    struct Checked {};
    PAdicNumber(Checked, const mpz_class& p, std::uint64_t N, const mpz_class& modulus, mpz_class value);

    mpz_class p_;
    std::uint64_t N_;
    mpz_class value_;
    mpz_class modulus_;
};

// Ring operations of two numbers with the same p and N, the result with that
// p and N. Error 102 "p-adic addition parameter mismatch" (subtraction,
// multiplication, division) for different p or N; division Error 201 "p-adic
// division by zero" and "p-adic division: divisor not invertible" (only units
// divide: the result keeps the precision N).
PAdicNumber operator+(const PAdicNumber& a, const PAdicNumber& b);
PAdicNumber operator-(const PAdicNumber& a, const PAdicNumber& b);
PAdicNumber operator*(const PAdicNumber& a, const PAdicNumber& b);
PAdicNumber operator/(const PAdicNumber& a, const PAdicNumber& b);

}  // namespace tovalix

// Cyclotomic polynomials Φn and the cyclotomic field Q(ζn) in its power basis.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/rational.h"

namespace tovalix {

// The largest degree φ(n) of a cyclotomic polynomial built.
inline constexpr std::uint64_t kMaxCyclotomicDegree = 10000000;

// Φn with integer coefficients, lowest degree first (φ(n) + 1 entries, monic);
// Φ0 is taken as the constant 1. Built as Φ_rad(n)(x^(n/rad(n))) with
// Φ_mp(x) = Φ_m(x^p)/Φ_m(x) = Φ_m(x^p)·∏_{d | m} (x^d - 1)^(-μ(m/d)), every
// step an exact multiplication or division by a binomial x^d - 1.
// Error 300 when φ(n) exceeds kMaxCyclotomicDegree or the memory budget.
std::vector<mpz_class> cyclotomic_polynomial(std::uint64_t n);

// An element of Q(ζn), ζn = exp(2πi/n), as Σ c_i ζ^i over the power basis
// 1, ζ, …, ζ^(φ(n)-1). Numbers of different orders n never combine.
class CyclotomicNumber {
public:
    // Error 102 "CyclotomicNumber: coefficient count != φ(n)" for a vector of
    // another length; Error 100 for n = 0.
    CyclotomicNumber(std::uint64_t n, std::vector<Rational> coefficients);

    static CyclotomicNumber zero(std::uint64_t n);
    static CyclotomicNumber one(std::uint64_t n);
    // ζn itself; ζ1 = 1 and ζ2 = -1 (Q(ζ1) = Q(ζ2) = Q).
    static CyclotomicNumber zeta(std::uint64_t n);

    std::uint64_t order() const { return n_; }
    const std::vector<Rational>& coefficients() const { return coefficients_; }
    bool is_zero() const;

    // Error 102 "cyclotomic addition order mismatch" (subtraction,
    // multiplication likewise) when the orders differ.
    friend CyclotomicNumber operator+(const CyclotomicNumber& a, const CyclotomicNumber& b);
    friend CyclotomicNumber operator-(const CyclotomicNumber& a, const CyclotomicNumber& b);
    friend CyclotomicNumber operator*(const CyclotomicNumber& a, const CyclotomicNumber& b);
    friend bool operator==(const CyclotomicNumber& a, const CyclotomicNumber& b);

    static CyclotomicNumber scale(const CyclotomicNumber& x, const Rational& r);
    static CyclotomicNumber pow(const CyclotomicNumber& x, std::uint64_t e);
    // The complex conjugate: ζ^i goes to ζ^(n-i), reduced modulo Φn.
    static CyclotomicNumber conjugate(const CyclotomicNumber& x);
    // "1/2 + -3·ζ^2 + 1·ζ^3"; "0" for zero.
    static std::string to_string(const CyclotomicNumber& x);

private:
    // Σ c_i ζ^i for any number of coefficients, reduced modulo Φn.
    static CyclotomicNumber reduced(std::uint64_t n, std::vector<Rational> coefficients);
    std::uint64_t n_;
    std::vector<Rational> coefficients_;
};

}  // namespace tovalix

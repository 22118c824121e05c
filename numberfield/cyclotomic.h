// The cyclotomic field Q(ζn) in its power basis (the polynomials Φn come from numbertheory).
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/rational.h"
#include "numbertheory/cyclotomic_polynomial.h"

namespace tovalix {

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

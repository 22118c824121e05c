// Finite fields GF(p^k) = GF(p)[x]/(m), m monic irreducible of degree k:
// arithmetic on coefficient vectors, the number of elements, multiplicative
// orders, a primitive element and the defining modulus.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "poly/modular_int.h"

namespace tovalix {

// An element: exactly k residues in [0, p), coefficient i of x^i.
using FiniteFieldElement = std::vector<int64_t>;

// GF(p^k) for a prime p below 2^63 and k >= 1 (residue products are taken
// in 128 bits, so every such p is exact). The constructor checks p >= 2 and
// k >= 1 (Error 100 "FiniteFieldExtension: p ≥ 2, k ≥ 1"), that p is a prime
// below 2^63 (Error 100 "FiniteFieldExtension: p must be a prime below
// 2^63") and that m has k + 1 coefficients in [0, p) with m[k] = 1 (Error 100
// "FiniteFieldExtension: irreducible must be monic of degree k"); it does
// not test m for irreducibility: with a reducible m the structure is a ring
// and inv fails on its zero divisors. Operations check that elements have k
// entries in [0, p) (Error 102).
class FiniteFieldExtension {
public:
    FiniteFieldExtension(uint64_t p, uint64_t k, std::vector<int64_t> modulus);

    uint64_t characteristic() const noexcept { return p_; }
    uint64_t degree() const noexcept { return k_; }
    const std::vector<int64_t>& modulus() const noexcept { return modulus_; }

    FiniteFieldElement zero() const { return FiniteFieldElement(k_, 0); }
    FiniteFieldElement one() const;
    FiniteFieldElement add(const FiniteFieldElement& a, const FiniteFieldElement& b) const;
    FiniteFieldElement mul(const FiniteFieldElement& a, const FiniteFieldElement& b) const;
    // A polynomial of any length (residues of any sign) reduced modulo m and p.
    FiniteFieldElement reduce(const std::vector<int64_t>& poly) const;
    // Error 201 "FiniteFieldExtension::inv of zero" for zero and zero divisors.
    FiniteFieldElement inv(const FiniteFieldElement& a) const;
    FiniteFieldElement pow(const FiniteFieldElement& a, const mpz_class& e) const;
    // p^k, without building anything.
    mpz_class order() const;
    // All p^k elements, zero first, by increasing c0 + c1 p + ... ; Error 300
    // beyond kEnumerationLimit elements.
    std::vector<FiniteFieldElement> elements() const;
    // The least e >= 1 with a^e = 1 (from the factorisation of p^k - 1); 0 for
    // zero and for elements with no power equal to one.
    mpz_class multiplicative_order(const FiniteFieldElement& a) const;
    // The first element in the order of elements() whose multiplicative
    // order is p^k - 1 (tested by exponentiation, not by enumeration of
    // powers); one when there is none (a reducible modulus).
    FiniteFieldElement primitive_element() const;

    // Fields up to this many elements are listed by elements(); larger ones
    // would not fit in memory.
    static constexpr uint64_t kEnumerationLimit = uint64_t(1) << 20;

private:
    uint64_t p_;
    uint64_t k_;
    std::vector<int64_t> modulus_;
    ModularRing F_;

    void check_element(const FiniteFieldElement& a) const;
};

// The least monic irreducible polynomial of degree k over GF(p), candidates
// ranked by c0 + c1 p + ... + c(k-1) p^(k-1), each tested by Rabin's test: k
// + 1 coefficients, the last 1. Error 100 as the constructor for p and k,
// also for k above kMaxDegree.
std::vector<int64_t> find_irreducible_modulus(uint64_t p, uint64_t k);

// The degree bound of find_irreducible_modulus: beyond it the search and the
// field's elements outgrow any use of these commands.
inline constexpr uint64_t kMaxFiniteFieldDegree = 4096;

}  // namespace tovalix

// Finite abelian groups Z/m1 x ... x Z/mk with their elements as residue vectors.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovalix {

class FiniteAbelianGroup {
public:
    using Element = std::vector<std::uint64_t>;

    // Error 100 "FiniteAbelianGroup: zero modulus" for a zero modulus.
    explicit FiniteAbelianGroup(std::vector<std::uint64_t> moduli);

    std::size_t rank() const noexcept { return moduli_.size(); }
    const std::vector<std::uint64_t>& moduli() const noexcept { return moduli_; }
    // m1 * ... * mk, 1 for rank 0.
    mpz_class order() const;
    Element identity() const { return Element(moduli_.size(), 0); }
    // Componentwise modulo mi, without overflow for moduli up to 2^64 - 1.
    // Error 102 for an element of another rank or with a component >= mi.
    Element add(const Element& a, const Element& b) const;
    Element negate(const Element& a) const;
    // Whether the moduli are pairwise coprime.
    bool is_cyclic() const;
    // lcm over i of mi / gcd(ai, mi); Error 300 when it exceeds 64 bits.
    std::uint64_t element_order(const Element& a) const;
    // Every element, identity first, the first component changing fastest;
    // Error 300 beyond TOVALIX_MAX_GROUP_ELEMENTS.
    std::vector<Element> elements() const;

private:
    std::vector<std::uint64_t> moduli_;

    void require_element(const Element& a) const;
};

}  // namespace tovalix

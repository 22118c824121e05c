// Finite abelian groups Z/m1 x ... x Z/mk with their elements as residue vectors.
#include "groups/finite_abelian_group.h"

#include <numeric>

#include "base/error.h"
#include "groups/group_limits.h"

namespace tovalix {

FiniteAbelianGroup::FiniteAbelianGroup(std::vector<std::uint64_t> moduli) : moduli_(std::move(moduli)) {
    for (std::uint64_t m : moduli_) {
        // Every modulus must be at least 1, since no residue lies below a zero modulus; a modulus
        // of 1 gives a trivial factor.
        if (m == 0) throw Error(ErrorCode::kInvalidArgument, "FiniteAbelianGroup: zero modulus");
    }
}

mpz_class FiniteAbelianGroup::order() const {
    mpz_class n = 1;
    // Multiplying an mpz_class by an unsigned long converts each 64-bit modulus without truncation
    // only when unsigned long is 64 bits wide.
    static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));
    for (std::uint64_t m : moduli_) n *= static_cast<unsigned long>(m);
    return n;
}

void FiniteAbelianGroup::require_element(const Element& a) const {
    if (a.size() != moduli_.size()) {
        throw Error(ErrorCode::kDimensionMismatch, "FiniteAbelianGroup: an element of rank " + std::to_string(a.size()) +
                                                       " in a group of rank " + std::to_string(moduli_.size()));
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Components must already be reduced: add and negate compute m - b and m - a, which rely
        // on every component being below its modulus.
        if (a[i] >= moduli_[i]) {
            throw Error(ErrorCode::kDimensionMismatch, "FiniteAbelianGroup: component " + std::to_string(a[i]) +
                                                           " is no residue modulo " + std::to_string(moduli_[i]));
        }
    }
}

FiniteAbelianGroup::Element FiniteAbelianGroup::add(const Element& a, const Element& b) const {
    require_element(a);
    require_element(b);
    // For example, with m = 5, a = 3 and b = 4: 3 >= 5 - 4, so the sum is 3 - 1 = 2, which is 7
    // mod 5.
    Element c(a.size());
    // a + b >= m exactly when a >= m - b; the difference never wraps
    for (std::size_t i = 0; i < a.size(); ++i) c[i] = a[i] >= moduli_[i] - b[i] ? a[i] - (moduli_[i] - b[i]) : a[i] + b[i];
    return c;
}

FiniteAbelianGroup::Element FiniteAbelianGroup::negate(const Element& a) const {
    require_element(a);
    Element c(a.size());
    // Zero is its own negative; any other residue a maps to m - a, which lies in [1, m - 1].
    for (std::size_t i = 0; i < a.size(); ++i) c[i] = a[i] == 0 ? 0 : moduli_[i] - a[i];
    return c;
}

bool FiniteAbelianGroup::is_cyclic() const {
    for (std::size_t t = 1; t < moduli_.size(); ++t) {
        for (std::size_t s = 0; s < t; ++s) {
            // Pairwise coprime moduli make the product cyclic by the Chinese remainder theorem:
            // moduli 2 and 3 give Z/6, while 2 and 4 share 2 and fail; rank 0 or 1 is always
            // cyclic.
            if (std::gcd(moduli_[s], moduli_[t]) != 1) return false;
        }
    }
    return true;
}

std::uint64_t FiniteAbelianGroup::element_order(const Element& a) const {
    require_element(a);
    std::uint64_t order = 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The order of a_i in Z/m_i is m_i / gcd(a_i, m_i); a zero component gives gcd = m_i and
        // order 1. With moduli (4, 6) and a = (2, 4): 2 and 3, so the lcm is 6.
        const std::uint64_t component = moduli_[i] / std::gcd(a[i], moduli_[i]);
        const unsigned __int128 lcm =
            static_cast<unsigned __int128>(order / std::gcd(order, component)) * component;
        if (lcm > UINT64_MAX) {
            throw Error(ErrorCode::kResourceLimit, "FiniteAbelianGroup: the element's order exceeds 64 bits");
        }
        order = static_cast<std::uint64_t>(lcm);
    }
    return order;
}

std::vector<FiniteAbelianGroup::Element> FiniteAbelianGroup::elements() const {
    // The listing limit is checked before any element is built.
    require_element_listing(order(), "FiniteAbelianGroup");
    std::vector<Element> out;
    Element c(moduli_.size(), 0);
    out.push_back(c);
    // The loop counts like an odometer: the lowest component that can still grow is incremented
    // and the ones below it reset to 0. Moduli (2, 3) give (0,0), (1,0), (0,1), (1,1), (0,2),
    // (1,2); the loop stops once every component has wrapped back to 0. Rank 0 yields the single
    // empty element.
    for (std::size_t i = 0; i < c.size();) {
        if (c[i] + 1 < moduli_[i]) {
            ++c[i];
            out.push_back(c);
            i = 0;
        } else {
            c[i] = 0;
            ++i;
        }
    }
    return out;
}

}  // namespace tovalix

// Finite abelian groups Z/m1 x ... x Z/mk: the listed elements form the group
// (distinct, closed, of the stated order), element orders are the least
// positive multiples giving the identity, and residues near 2^64 add without
// wrapping.
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "groups/finite_abelian_group.h"

namespace tovalix {
namespace {

using Element = FiniteAbelianGroup::Element;

TEST(FiniteAbelianGroup, ElementsFormTheGroup) {
    const std::vector<std::vector<std::uint64_t>> cases = {{2, 3}, {2, 2}, {4, 6}, {1, 5}, {3, 3, 2}, {}};
    for (const auto& moduli : cases) {
        const FiniteAbelianGroup G(moduli);
        const std::vector<Element> all = G.elements();
        SCOPED_TRACE(::testing::PrintToString(moduli));
        ASSERT_EQ(mpz_class(static_cast<unsigned long>(all.size())), G.order());
        EXPECT_EQ(all.front(), G.identity());
        const std::set<Element> distinct(all.begin(), all.end());
        EXPECT_EQ(distinct.size(), all.size());
        std::uint64_t exponent = 1;
        for (const Element& a : all) {
            EXPECT_EQ(G.add(a, G.negate(a)), G.identity());
            for (const Element& b : all) EXPECT_TRUE(distinct.contains(G.add(a, b)));
            // the order is the least n > 0 with n*a = 0
            const std::uint64_t n = G.element_order(a);
            Element multiple = a;
            for (std::uint64_t k = 1; k < n; ++k) {
                EXPECT_NE(multiple, G.identity()) << k;
                multiple = G.add(multiple, a);
            }
            EXPECT_EQ(multiple, G.identity());
            exponent = std::max(exponent, n);
        }
        // cyclic exactly when some element generates the group
        EXPECT_EQ(G.is_cyclic(), mpz_class(static_cast<unsigned long>(exponent)) == G.order());
    }
    // the listing order: the first component changes fastest
    const std::vector<Element> six = FiniteAbelianGroup({2, 3}).elements();
    EXPECT_EQ(six, (std::vector<Element>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(FiniteAbelianGroup({2, 3}).element_order({1, 1}), 6u);
}

TEST(FiniteAbelianGroup, WordSizedModuliAndRefusals) {
    const std::uint64_t big = UINT64_MAX - 58;  // the largest prime below 2^64
    const FiniteAbelianGroup G({big, UINT64_MAX});
    EXPECT_EQ(G.add({big - 1, UINT64_MAX - 1}, {big - 2, 5}), (Element{big - 3, 4}));
    EXPECT_EQ(G.negate({1, 0}), (Element{big - 1, 0}));
    EXPECT_EQ(G.element_order({1, 0}), big);
    // lcm(big, 2^64 - 1) needs 128 bits: refused, never wrapped
    EXPECT_THROW(G.element_order({1, 1}), Error);
    EXPECT_EQ(G.order(), mpz_class("340282366920938462356569963009195114555"));
    EXPECT_THROW(G.elements(), Error);  // far beyond the element limit
    EXPECT_THROW(FiniteAbelianGroup({3, 0}), Error);
    EXPECT_THROW(G.add({1}, {1, 1}), Error);        // another rank
    EXPECT_THROW(G.negate({big, 0}), Error);        // no residue
}

}  // namespace
}  // namespace tovalix

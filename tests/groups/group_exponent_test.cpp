// The exponent of a permutation group: known values, and every element's order divides it.
#include "groups/group_exponent.h"

#include <gtest/gtest.h>

#include "groups/group_closures.h"
#include "groups/named_groups.h"

namespace tovalix {
namespace {

TEST(GroupExponent, KnownGroups) {
    EXPECT_EQ(permutation_group_exponent(trivial_group(3)), 1u);
    EXPECT_EQ(permutation_group_exponent(symmetric_group(4)), 12u);
    EXPECT_EQ(permutation_group_exponent(symmetric_group(7)), 420u);
    EXPECT_EQ(permutation_group_exponent(alternating_group(5)), 30u);
    EXPECT_EQ(permutation_group_exponent(cyclic(9, 9)), 9u);
    EXPECT_EQ(permutation_group_exponent(dihedral(6)), 6u);
    const PermutationGroup g = dihedral(10);
    const std::uint64_t e = permutation_group_exponent(g);
    for (const Permutation& x : group_elements(g)) EXPECT_EQ(e % x.order(), 0u);
}

}  // namespace
}  // namespace tovalix

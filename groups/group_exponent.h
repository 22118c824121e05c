// The exponent of a permutation group: the least common multiple of its element orders.
#pragma once

#include <cstdint>

#include "groups/permutation_group.h"

namespace tovalix {

// lcm of the orders of all elements (1 for the trivial group), so that every
// character value lies in Q(ζ_exponent). Lists the elements (group_elements,
// with its limit: Error 300). Error 300 when the exponent exceeds 64 bits.
std::uint64_t permutation_group_exponent(const PermutationGroup& group);

}  // namespace tovalix

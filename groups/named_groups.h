// The standard permutation groups with their fixed generating sets.
#pragma once

#include <cstddef>

#include "groups/permutation_group.h"

namespace tovalix {

// Every builder first checks the degree against the permutation-degree limit
// (Error 300), so a huge degree is refused before anything is allocated.

// Generators [identity of degree n].
PermutationGroup trivial_group(std::size_t n);
// n < 2: trivial_group(n); else [(0 1), (0 1 ... n-1)].
PermutationGroup symmetric_group(std::size_t n);
// n <= 2: trivial_group(n); else [(0 1 2), (0 1)(2 i) for i = 3 .. n-1].
PermutationGroup alternating_group(std::size_t n);
// Error 100 "dihedral: degree >= 3 required" for n < 3; else
// [(0 1 ... n-1), i -> n - i mod n], order 2n.
PermutationGroup dihedral(std::size_t n);
// Error 100 "cyclic: cycle_len exceeds degree"; else [(0 1 ... cycle_len-1)].
PermutationGroup cyclic(std::size_t degree, std::size_t cycle_len);

}  // namespace tovalix

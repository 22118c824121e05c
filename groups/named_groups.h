// The standard permutation groups with their fixed generating sets.
#pragma once

#include <cstddef>

#include "groups/permutation_group.h"

namespace tovalix {

// Every builder first checks the degree against the permutation-degree limit
// and weighs its generators against the memory budget (Error 300), so a huge
// degree is refused before anything is allocated.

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

// The four families a group text names (S5, A4, C6, D8), each on its n points.
enum class GroupFamily { kSymmetric, kAlternating, kCyclic, kDihedral };

struct NamedGroup {
    GroupFamily family = GroupFamily::kSymmetric;
    std::size_t degree = 1;
};

// 'S', 'A', 'C' or 'D'.
char family_letter(GroupFamily family);

// The least degree of each family: 3 for the dihedral groups, whose order 2n
// needs n >= 3 points to act on faithfully (there is no D1 of order 2 on one
// point, no D2 of order 4 on two), and 1 for the others: C0 would be no
// finite group, and S0, A0 only repeat the trivial S1, A1.
std::size_t least_named_degree(GroupFamily family);

// Error 100 "'<text>' is no group: <F>_n needs n >= <least>" below the least
// degree; Error 300 beyond the permutation-degree limit.
void require_named_group(const NamedGroup& group);

// The group with the generators of its builder above, after
// require_named_group.
PermutationGroup build_named_group(const NamedGroup& group);

}  // namespace tovalix

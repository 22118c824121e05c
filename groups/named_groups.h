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

// The least degree a group text of each family names: 0 for S_n and A_n
// (S0 and A0 are the trivial group, on no points), 1 for C_n (the cyclic
// group of order n needs n >= 1) and 3 for D_n: the dihedral group of order
// 2n is built here acting on the n corners of the n-gon, which needs n >= 3
// (D_1 and D_2, of orders 2 and 4, have no faithful action on 1 or 2 points).
std::size_t least_named_degree(GroupFamily family);

// Error 100 "'<F><n>': C_n needs n >= 1" or "'<F><n>': D_n is built here for
// n >= 3" below the least degree; Error 300 beyond the permutation-degree
// limit.
void require_named_group(const NamedGroup& group);

// The group with the generators of its builder above, after
// require_named_group.
PermutationGroup build_named_group(const NamedGroup& group);

}  // namespace tovalix

// Sylow subgroups and the p-group test.
#pragma once

#include <cstdint>

#include <gmpxx.h>

#include "groups/permutation_group.h"

namespace tovalix {

// The largest power of p dividing |G|: the order of every Sylow p-subgroup
// (Sylow's theorem). 1 when p is 0, 1, composite or does not divide |G|.
mpz_class sylow_order(const PermutationGroup& group, uint64_t p);

// A Sylow p-subgroup, grown from the trivial group: a p-subgroup P below
// the Sylow order has p | [N_G(P) : P], so some element of N_G(P) outside P
// has its p-th power in P; the first such element in element-list order is
// adjoined until |P| reaches sylow_order. The trivial group of G's degree
// when p does not divide |G| (or is no prime). Lists the elements of G.
PermutationGroup sylow_subgroup(const PermutationGroup& group, uint64_t p);

// |G| is a power of the prime p (false for the trivial group).
bool group_is_p_group(const PermutationGroup& group, uint64_t p);

}  // namespace tovalix

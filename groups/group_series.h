// Solvability, the derived and central series, nilpotency and coset quotients.
#pragma once

#include <vector>

#include "groups/permutation_group.h"

namespace tovalix {

// Some term of G, G', G'', ... is trivial. Each strict step at least halves
// the order, so the series settles within log2 |G| steps.
bool group_is_solvable(const PermutationGroup& group);
// G, G', G'', ...: ends with the trivial group when G is solvable, else with
// the first term equal to its derived subgroup, listed once.
std::vector<PermutationGroup> derived_series(const PermutationGroup& group);
// The action of G on the left cosets g·N (coset 0 is N, each coset numbered
// by its first element in the element list); N must be a subgroup of G of
// the same degree (Error 102 otherwise). Lists the elements of both.
PermutationGroup quotient_group(const PermutationGroup& g, const PermutationGroup& n);
// The lower central series reaches the trivial group (no element lists).
bool group_is_nilpotent(const PermutationGroup& group);
// Z(G), Z(G/Z(G)), ...: each centre as a group on the cosets of the
// previous quotient; empty for the trivial group. Lists elements.
std::vector<PermutationGroup> upper_central_factors(const PermutationGroup& group);
// G = γ1 > γ2 > ... with γ(i+1) = [γi, G]: ends with the trivial group when
// G is nilpotent, else with the first stationary term, listed once.
std::vector<PermutationGroup> lower_central_series(const PermutationGroup& group);

}  // namespace tovalix

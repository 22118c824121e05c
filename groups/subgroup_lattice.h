// The subgroup lattice of a small permutation group: every subgroup, the
// normal ones, simplicity, composition series, normalisers and the Fitting
// subgroup.
#pragma once

#include <vector>

#include "groups/permutation_group.h"

namespace tovalix {

// Every subgroup once, in order of discovery: the trivial group, then the
// groups <H, g> for the listed H in turn and the elements g in element-list
// order. A subgroup found from H by adjoining g carries H's generators
// followed by g (the first entry's one generator is the identity). Two
// subgroups are the same when their element sets are. Refuses groups above
// the search-order limit (Error 300).
std::vector<PermutationGroup> enumerate_subgroups(const PermutationGroup& group);
std::vector<PermutationGroup> group_subgroups(const PermutationGroup& group);
// The normal members of enumerate_subgroups, in its order.
std::vector<PermutationGroup> normal_subgroups(const PermutationGroup& group);
// |G| > 1 and no normal subgroup other than 1 and G: every element of prime
// order has G as its normal closure (each minimal normal subgroup holds one),
// so only element lists are needed, not the lattice.
bool group_is_simple(const PermutationGroup& group);
// G = H0 > H1 > ... > trivial, each step the first proper normal subgroup of
// the largest order, so every factor is simple.
std::vector<PermutationGroup> composition_series(const PermutationGroup& group);
// The elements of G normalising H, in element-list order.
PermutationGroup group_normalizer(const PermutationGroup& g, const PermutationGroup& h);
// The first nilpotent normal subgroup of the largest order.
PermutationGroup fitting_subgroup(const PermutationGroup& group);
// The intersection of the proper subgroups of the largest proper order.
PermutationGroup largest_proper_subgroups_intersection(const PermutationGroup& group);

}  // namespace tovalix

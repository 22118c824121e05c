// Orbits, transitivity, commutativity, element lists and the closures of a
// permutation group: normal closure, commutator subgroup and centre.
#pragma once

#include <cstddef>
#include <vector>

#include "groups/permutation_group.h"

namespace tovalix {

// The orbit of beta in breadth-first order, beta first.
std::vector<std::size_t> group_orbit(const PermutationGroup& group, std::size_t beta);
// Every orbit, singletons included, by increasing least point, each from it.
std::vector<std::vector<std::size_t>> group_orbits(const PermutationGroup& group);
// Exactly one orbit (false for degree 0).
bool group_is_transitive(const PermutationGroup& group);
// The generators commute pairwise.
bool group_is_abelian(const PermutationGroup& group);

// Every element once: the identity first, then breadth-first by left
// multiplication with the generators in order (y = g·x). The order of the
// group is checked against the element-listing limit first (Error 300).
std::vector<Permutation> group_elements(const PermutationGroup& group);
// The same list packed, with its index (what element tables keep).
PermutationList group_element_list(const PermutationGroup& group);

// The smallest subgroup containing X and normalised by G, closed to the fixed
// point (each added conjugate enlarges the group, so the chain of subgroups
// bounds the passes). Generators: X first, then the conjugates added, in the
// order found; trivial_group when X holds only identities. Error 102 for a
// member of X of another degree.
PermutationGroup normal_closure(const PermutationGroup& group, const std::vector<Permutation>& x);
// Every generator of G conjugates every generator of N into N (false for
// unequal degrees; N inside G is not tested).
bool is_normal_subgroup(const PermutationGroup& n, const PermutationGroup& g);
// The normal closure of the generators' commutators a·b·a⁻¹·b⁻¹.
PermutationGroup commutator_subgroup(const PermutationGroup& group);
// The elements commuting with every generator, in element-list order
// (the identity first). Lists the elements.
PermutationGroup group_center(const PermutationGroup& group);

}  // namespace tovalix

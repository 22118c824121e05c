// Conjugacy classes of a permutation group and the centraliser of one element.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "groups/element_table.h"
#include "groups/permutation_group.h"

namespace tovalix {

struct ConjugacyClass {
    // The member that comes first in group_elements.
    Permutation representative;
    // Every member once, the representative first.
    std::vector<Permutation> elements;
    uint64_t size = 0;
};

// The classes as indices into an ElementTable: class_of[i] is the class of
// element i, members[c] the element indices of class c (the representative,
// the least index, first). Classes are numbered by the first appearance of a
// member in the element list, so class 0 is that of the identity.
struct ClassPartition {
    std::vector<uint32_t> class_of;
    std::vector<std::vector<uint32_t>> members;
};

// Each class is the orbit of its first element under conjugation by the
// generators (a breadth-first closure), so the work is |G| times the number
// of generators instead of |G|² conjugations. Lists the elements (Error 300
// beyond TOVALIX_MAX_GROUP_ELEMENTS).
ClassPartition conjugacy_partition(const PermutationGroup& group, const ElementTable& table);

// The classes in the order of first appearance in group_elements: the class
// of the identity first, each with its first element as representative.
std::vector<ConjugacyClass> conjugacy_classes(const PermutationGroup& group);

// A class by its representative and size, without its members.
struct ClassSummary {
    Permutation representative;
    mpz_class size;
};

// The classes of the symmetric group on n points, one per cycle type (a
// partition of n), listed without listing the group: by increasing
// lexicographic order of the partitions with their parts written
// decreasing, so the identity's 1^n comes first and the n-cycle's (n) last,
// as GAP lists the classes of SymmetricGroup(n). The representative of the
// parts l1 >= l2 >= ... is (0 .. l1-1)(l1 .. l1+l2-1)..., the size
// n!/prod_k (k^m_k m_k!) for m_k parts equal to k. Error 300 beyond
// TOVALIX_MAX_GROUP_ELEMENTS classes or when the representatives outgrow the
// memory budget; polls the wall-clock deadline.
std::vector<ClassSummary> symmetric_group_classes(std::size_t n);

// The elements commuting with x, in element-list order (the identity first),
// as the generators of a group of G's degree. Error 102 "Permutation
// composition size mismatch" for an x of another degree.
PermutationGroup group_centralizer(const PermutationGroup& group, const Permutation& x);

}  // namespace tovalix

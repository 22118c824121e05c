// ElementTable: the element list of a group with an index map keyed by the
// image vectors and products looked up by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "groups/permutation_group.h"

namespace tovalix {

// The element-by-element algorithms (subgroup lattice, automorphisms,
// isomorphisms) work on indices into group_elements: a product is one table
// look-up once its column is known. Columns are filled on first use, so only
// the elements actually multiplied by cost |G| products each.
class ElementTable {
public:
    // Lists the elements (group_elements, with its limit).
    explicit ElementTable(const PermutationGroup& group);

    std::size_t size() const noexcept { return list_.size(); }
    const PermutationList& list() const noexcept { return list_; }
    Permutation element(std::size_t i) const { return list_.at(i); }
    // kNotInOrbit when p is no element.
    std::size_t index_of(const Permutation& p) const;
    // Index of element(a)·element(b).
    std::size_t product(std::size_t a, std::size_t b) { return column(b)[a]; }
    // a -> index of element(a)·element(b), for every a.
    const std::vector<uint32_t>& column(std::size_t b);
    std::size_t inverse(std::size_t a);
    uint64_t element_order(std::size_t a);

private:
    PermutationList list_;
    std::vector<std::vector<uint32_t>> columns_;
    std::vector<uint32_t> inverses_;
    std::vector<uint64_t> orders_;
};

}  // namespace tovalix

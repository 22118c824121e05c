// ElementTable: element indices, products by column and inverses.
#include "groups/element_table.h"

#include "base/deadline.h"
#include "base/error.h"
#include "groups/group_closures.h"

namespace tovalix {

ElementTable::ElementTable(const PermutationGroup& group)
    : elements_(group_elements(group)), index_(elements_.size()) {
    for (std::size_t i = 0; i < elements_.size(); ++i) index_.add(elements_, i);
    columns_.resize(elements_.size());
}

std::size_t ElementTable::index_of(const Permutation& p) const {
    return index_of_images(p.images().data(), p.degree());
}

std::size_t ElementTable::index_of_images(const std::size_t* images, std::size_t n) const {
    const std::size_t i = index_.find(elements_, images, n);
    return i == PermutationIndex::kNotFound ? kNotInOrbit : i;
}

const std::vector<uint32_t>& ElementTable::column(std::size_t b) {
    std::vector<uint32_t>& c = columns_[b];
    if (!c.empty() || elements_.empty()) return c;
    c.resize(elements_.size());
    const Permutation& y = elements_[b];
    for (std::size_t a = 0; a < elements_.size(); ++a) {
        check_wall_clock_limit(y.degree());
        std::size_t k = index_of(elements_[a].compose(y));
        if (k == kNotInOrbit) throw Error(ErrorCode::kInternalError, "ElementTable: product outside the group");
        c[a] = static_cast<uint32_t>(k);
    }
    return c;
}

std::size_t ElementTable::inverse(std::size_t a) {
    if (inverses_.empty()) {
        inverses_.assign(elements_.size(), 0);
        for (std::size_t i = 0; i < elements_.size(); ++i)
            inverses_[i] = static_cast<uint32_t>(index_of(elements_[i].inverse()));
    }
    return inverses_[a];
}

uint64_t ElementTable::element_order(std::size_t a) {
    if (orders_.empty()) {
        orders_.resize(elements_.size());
        for (std::size_t i = 0; i < elements_.size(); ++i) orders_[i] = elements_[i].order();
    }
    return orders_[a];
}

}  // namespace tovalix

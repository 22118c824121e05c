// ElementTable: element indices, products by column and inverses.
#include "groups/element_table.h"

#include "base/deadline.h"
#include "base/error.h"
#include "groups/group_closures.h"

namespace tovalix {

ElementTable::ElementTable(const PermutationGroup& group) : list_(group_element_list(group)) {}

std::size_t ElementTable::index_of(const Permutation& p) const {
    // The list's own not-found sentinel is turned into kNotInOrbit, the value callers of index_of
    // test for a permutation outside the group.
    const std::size_t i = list_.find(p);
    return i == PermutationList::kNotFound ? kNotInOrbit : i;
}

const std::vector<uint32_t>& ElementTable::column(std::size_t b) {
    // The columns are made on first use, so a table that multiplies little
    // costs no vector per element.
    if (columns_.empty()) columns_.resize(list_.size());
    std::vector<uint32_t>& c = columns_[b];
    if (!c.empty() || list_.size() == 0) return c;
    const std::size_t n = list_.degree();
    c.resize(list_.size());
    // y holds the images of element(b), so images[i] = element(a)(y[i]) sends each point first
    // through element(b), then through element(a), giving the product whose index is stored at
    // c[a].
    std::vector<std::size_t> y(n), images(n);
    list_.images(b, y.data());
    for (std::size_t a = 0; a < list_.size(); ++a) {
        // The deadline is polled once per product, weighted by the degree, since each product
        // costs n image look-ups.
        check_wall_clock_limit(n);
        for (std::size_t i = 0; i < n; ++i) images[i] = list_.image(a, y[i]);
        std::size_t k = list_.find(images.data());
        // A product that is not in the list would mean the list is not closed, so it is reported
        // instead of being stored as a bogus index.
        if (k == PermutationList::kNotFound)
            throw Error(ErrorCode::kInternalError, "ElementTable: product outside the group");
        c[a] = static_cast<uint32_t>(k);
    }
    return c;
}

std::size_t ElementTable::inverse(std::size_t a) {
    // All inverses are built together on the first call; images[p(k)] = k inverts the image vector
    // of element i.
    if (inverses_.empty()) {
        const std::size_t n = list_.degree();
        std::vector<std::size_t> images(n);
        inverses_.assign(list_.size(), 0);
        for (std::size_t i = 0; i < list_.size(); ++i) {
            for (std::size_t k = 0; k < n; ++k) images[list_.image(i, k)] = k;
            inverses_[i] = static_cast<uint32_t>(list_.find(images.data()));
        }
    }
    return inverses_[a];
}

uint64_t ElementTable::element_order(std::size_t a) {
    // Orders are likewise computed for every element on the first call and then only looked up.
    if (orders_.empty()) {
        orders_.resize(list_.size());
        for (std::size_t i = 0; i < list_.size(); ++i) orders_[i] = list_.at(i).order();
    }
    return orders_[a];
}

}  // namespace tovalix

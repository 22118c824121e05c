// Conjugacy classes as orbits under conjugation by the generators.
#include "groups/conjugacy_classes.h"

#include <algorithm>

#include "base/deadline.h"
#include "base/error.h"
#include "groups/group_closures.h"

namespace tovalix {

ClassPartition conjugacy_partition(const PermutationGroup& group, const ElementTable& table) {
    const std::size_t n = table.size();
    constexpr uint32_t kUnclassified = static_cast<uint32_t>(-1);
    ClassPartition part;
    part.class_of.assign(n, kUnclassified);
    std::vector<Permutation> gens;
    for (const Permutation& s : group.generators()) {
        if (s.is_identity()) continue;
        gens.push_back(s);
    }
    const std::size_t degree = group.degree();
    const PermutationList& list = table.list();
    // A batch of orbit members is conjugated and hashed, and the slots are
    // prefetched, before any conjugate is looked up (see group_element_list);
    // the orbit grows in the order of the plain walk.
    constexpr std::size_t kBatch = 16;
    std::vector<std::size_t> g(degree), conjugates(kBatch * gens.size() * degree);
    std::vector<uint64_t> hashes(kBatch * gens.size());
    for (std::size_t start = 0; start < n; ++start) {
        if (part.class_of[start] != kUnclassified) continue;
        const uint32_t c = static_cast<uint32_t>(part.members.size());
        std::vector<uint32_t> orbit{static_cast<uint32_t>(start)};
        part.class_of[start] = c;
        // Conjugation by the generators reaches the whole class: every x of G
        // is a word in them, and x g x⁻¹ is the word applied letter by letter.
        for (std::size_t k = 0; k < orbit.size();) {
            check_wall_clock_limit(degree);
            const std::size_t end = std::min(orbit.size(), k + kBatch);
            std::size_t m = 0;
            for (; k < end; ++k) {
                list.images(orbit[k], g.data());
                for (const Permutation& s : gens) {
                    // s·g·s⁻¹ maps s(i) to s(g(i)), made in place of two products.
                    std::size_t* images = conjugates.data() + m * degree;
                    for (std::size_t i = 0; i < degree; ++i) images[s.apply(i)] = s.apply(g[i]);
                    hashes[m] = list.hash(images);
                    list.prefetch(hashes[m++]);
                }
            }
            for (std::size_t j = 0; j < m; ++j) {
                const std::size_t y = list.find(conjugates.data() + j * degree, hashes[j]);
                if (y == PermutationList::kNotFound)
                    throw Error(ErrorCode::kInternalError, "conjugacy_classes: conjugate outside the group");
                if (part.class_of[y] != kUnclassified) continue;
                part.class_of[y] = c;
                orbit.push_back(static_cast<uint32_t>(y));
            }
        }
        part.members.push_back(std::move(orbit));
    }
    return part;
}

std::vector<ConjugacyClass> conjugacy_classes(const PermutationGroup& group) {
    ElementTable table(group);
    ClassPartition part = conjugacy_partition(group, table);
    std::vector<ConjugacyClass> classes;
    classes.reserve(part.members.size());
    for (const auto& members : part.members) {
        ConjugacyClass cls;
        cls.representative = table.element(members[0]);
        cls.elements.reserve(members.size());
        for (uint32_t i : members) cls.elements.push_back(table.element(i));
        cls.size = members.size();
        classes.push_back(std::move(cls));
    }
    return classes;
}

PermutationGroup group_centralizer(const PermutationGroup& group, const Permutation& x) {
    std::vector<Permutation> selected;
    for (const Permutation& g : group_elements(group))
        if (x.compose(g) == g.compose(x)) selected.push_back(g);
    return PermutationGroup(group.degree(), std::move(selected));
}

}  // namespace tovalix

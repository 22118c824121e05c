// Conjugacy classes as orbits under conjugation by the generators.
#include "groups/conjugacy_classes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/resource_limits.h"
#include "groups/group_closures.h"
#include "groups/group_limits.h"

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
    require_memory(memory_product(table.size(), memory_product(group.degree(), sizeof(std::size_t)) + 48),
                   "the members of the conjugacy classes");
    for (const auto& members : part.members) {
        ConjugacyClass cls;
        cls.representative = table.element(members[0]);
        cls.elements.reserve(members.size());
        for (uint32_t i : members) {
            check_wall_clock_limit(group.degree());
            cls.elements.push_back(table.element(i));
        }
        cls.size = members.size();
        classes.push_back(std::move(cls));
    }
    return classes;
}

namespace {

// The partitions of n with their parts decreasing, in decreasing
// lexicographic order from (n) to 1^n (Zoghbi and Stojmenović, "Fast
// algorithms for generating integer partitions", 1998, ZS1): each step
// changes the tail only. More than `limit` of them: Error 300, from their
// count before any is made.
// p(n), or nothing once p(k) passes the limit for some k <= n (p grows with
// k, and passes any 64-bit limit before k = 420): by Euler's pentagonal
// recurrence p(k) = sum_j (-1)^(j+1) (p(k - j(3j-1)/2) + p(k - j(3j+1)/2)).
std::optional<std::size_t> partition_count_within(std::size_t n, std::size_t limit) {
    std::vector<mpz_class> p{1};
    for (std::size_t k = 1; k <= n; ++k) {
        mpz_class sum = 0;
        for (std::size_t j = 1;; ++j) {
            const std::size_t a = j * (3 * j - 1) / 2, b = j * (3 * j + 1) / 2;
            if (a > k) break;
            mpz_class term = p[k - a];
            if (b <= k) term += p[k - b];
            if (j % 2) sum += term;
            else sum -= term;
        }
        if (cmp(sum, static_cast<unsigned long>(limit)) > 0) return std::nullopt;
        p.push_back(std::move(sum));
    }
    return p[n].get_ui();
}

std::vector<std::vector<uint32_t>> partitions_decreasing(std::size_t n, std::size_t limit) {
    if (!partition_count_within(n, limit))
        throw Error(ErrorCode::kResourceLimit,
                    "symmetric_group_classes: S" + std::to_string(n) + " has more than " + std::to_string(limit) +
                        " conjugacy classes (TOVALIX_MAX_GROUP_ELEMENTS)");
    std::vector<std::vector<uint32_t>> out;
    MemoryGrowth growth("the partitions of the degree");
    std::vector<uint32_t> x(n + 1, 1);
    auto emit = [&](std::size_t m) {
        check_wall_clock_limit(m);
        growth.add(m * sizeof(uint32_t) + 32);
        out.emplace_back(x.begin() + 1, x.begin() + 1 + static_cast<std::ptrdiff_t>(m));
    };
    if (n == 0) {
        out.emplace_back();
        return out;
    }
    x[1] = static_cast<uint32_t>(n);
    std::size_t m = 1, h = 1;
    emit(m);
    while (x[1] != 1) {
        if (x[h] == 2) {
            ++m;
            x[h] = 1;
            --h;
        } else {
            const uint32_t r = x[h] - 1;
            std::size_t t = m - h + 1;
            x[h] = r;
            while (t >= r) {
                ++h;
                x[h] = r;
                t -= r;
            }
            if (t == 0) {
                m = h;
            } else {
                m = h + 1;
                if (t > 1) {
                    ++h;
                    x[h] = static_cast<uint32_t>(t);
                }
            }
        }
        emit(m);
    }
    return out;
}

}  // namespace

std::vector<ClassSummary> symmetric_group_classes(std::size_t n) {
    require_permutation_degree(n);
    std::vector<std::vector<uint32_t>> parts = partitions_decreasing(n, ResourceLimits::global().max_group_elements);
    require_memory(memory_product(parts.size(), memory_product(n, sizeof(std::size_t)) + 64),
                   "the class representatives");
    mpz_class order;
    mpz_fac_ui(order.get_mpz_t(), n);
    std::vector<ClassSummary> out;
    out.reserve(parts.size());
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        check_wall_clock_limit(n);
        std::vector<std::size_t> images(n);
        mpz_class centraliser = 1;
        std::size_t first = 0, run = 0;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::size_t len = (*it)[i];
            for (std::size_t k = 0; k < len; ++k) images[first + k] = first + (k + 1) % len;
            first += len;
            // A run of m equal parts k contributes k^m m! to the centraliser.
            run = i > 0 && (*it)[i - 1] == len ? run + 1 : 1;
            centraliser *= static_cast<unsigned long>(len * run);
        }
        out.push_back({Permutation(std::move(images)), order / centraliser});
    }
    return out;
}

PermutationGroup group_centralizer(const PermutationGroup& group, const Permutation& x) {
    std::vector<Permutation> selected;
    for (const Permutation& g : group_elements(group))
        if (x.compose(g) == g.compose(x)) selected.push_back(g);
    return PermutationGroup(group.degree(), std::move(selected));
}

}  // namespace tovalix

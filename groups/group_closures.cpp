// Orbits, element lists and subgroup closures.
#include "groups/group_closures.h"

#include <algorithm>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "groups/group_limits.h"
#include "groups/named_groups.h"

namespace tovalix {

std::vector<std::size_t> group_orbit(const PermutationGroup& group, std::size_t beta) {
    // Any point outside 0 .. degree-1 is rejected here, before it can index seen.
    if (beta >= group.degree()) throw Error(ErrorCode::kInvalidArgument, "group_orbit: point out of range");
    std::vector<std::size_t> orbit{beta};
    std::vector<bool> seen(group.degree(), false);
    seen[beta] = true;
    // The orbit vector doubles as the breadth-first queue: k walks it while new points are
    // appended, and seen stops any point from being queued twice.
    for (std::size_t k = 0; k < orbit.size(); ++k)
        for (const Permutation& g : group.generators()) {
            std::size_t y = g.apply(orbit[k]);
            if (!seen[y]) seen[y] = true, orbit.push_back(y);
        }
    return orbit;
}

std::vector<std::vector<std::size_t>> group_orbits(const PermutationGroup& group) {
    std::vector<std::vector<std::size_t>> out;
    std::vector<bool> placed(group.degree(), false);
    for (std::size_t i = 0; i < group.degree(); ++i) {
        // Orbits partition the points, so skipping placed points emits each orbit once, starting
        // from its least point.
        if (placed[i]) continue;
        out.push_back(group_orbit(group, i));
        for (std::size_t p : out.back()) placed[p] = true;
    }
    return out;
}

bool group_is_transitive(const PermutationGroup& group) { return group_orbits(group).size() == 1; }

bool group_is_abelian(const PermutationGroup& group) {
    const auto& g = group.generators();
    // If the generators commute pairwise, the whole group is abelian; j < i checks each unordered
    // pair once, and zero or one generator gives true.
    for (std::size_t i = 1; i < g.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (!(g[j].compose(g[i]) == g[i].compose(g[j]))) return false;
    return true;
}

PermutationList group_element_list(const PermutationGroup& group) {
    mpz_class order = group_order(group);
    require_element_listing(order, "group_elements");
    // After the listing limit check, the order fits in a size_t.
    const std::size_t count = order.get_ui();
    const std::size_t n = group.degree();
    // The packed list is budgeted at about 4n + 32 bytes per element.
    require_memory(memory_product(count, 4 * n + 32), "the element list");
    PermutationList out(n, count);
    std::vector<std::size_t> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = i;
    // The identity is inserted first, so index 0 always holds the identity.
    out.insert(x.data());
    // Breadth first, a batch of list entries at a time: the products of the
    // batch are hashed and their slots prefetched before any is looked up,
    // so the look-ups of a large list wait for memory together. The order
    // of insertion is that of the plain walk.
    constexpr std::size_t kBatch = 16;
    const std::vector<Permutation>& gens = group.generators();
    std::vector<std::size_t> products(kBatch * gens.size() * n);
    std::vector<uint64_t> hashes(kBatch * gens.size());
    // The list is both the result and the breadth-first queue: k walks entries already inserted
    // while out.size() grows, and the walk ends once a pass adds nothing new.
    for (std::size_t k = 0; k < out.size();) {
        check_wall_clock_limit(n);
        // end is fixed before the batch runs, so entries inserted by this batch wait for a later
        // one.
        const std::size_t end = std::min(out.size(), k + kBatch);
        std::size_t c = 0;
        for (; k < end; ++k) {
            out.images(k, x.data());
            for (const Permutation& g : gens) {
                std::size_t* images = products.data() + c * n;
                // images[i] = g(x[i]) applies x first and then g, which is the left product g·x
                // described in the header.
                for (std::size_t i = 0; i < n; ++i) images[i] = g.apply(x[i]);
                hashes[c] = out.hash(images);
                out.prefetch(hashes[c++]);
            }
        }
        // Inserting the products in the order they were computed keeps the order of a walk that
        // would look up each product at once.
        for (std::size_t j = 0; j < c; ++j) out.insert(products.data() + j * n, hashes[j]);
    }
    return out;
}

std::vector<Permutation> group_elements(const PermutationGroup& group) {
    mpz_class order = group_order(group);
    require_element_listing(order, "group_elements");
    // This second budget covers the unpacked permutations, one size_t per point plus overhead per
    // element, on top of the packed list.
    require_memory(memory_product(order.get_ui(), group.degree() * sizeof(std::size_t) + 48),
                   "the element list");
    return group_element_list(group).to_permutations();
}

PermutationGroup normal_closure(const PermutationGroup& group, const std::vector<Permutation>& x) {
    const std::size_t n = group.degree();
    // Each member of X must match the degree of G before it enters the chain.
    for (const Permutation& p : x)
        if (p.degree() != n)
            throw Error(ErrorCode::kDimensionMismatch, "PermutationGroup: generator degree mismatch");
    std::vector<Permutation> list = x;
    SchreierSimsChain chain(n);
    // The chain holds the subgroup generated so far; a conjugate joins the list only when
    // add_generator reports that it enlarged that subgroup.
    for (const Permutation& p : list) chain.add_generator(p);
    std::vector<Permutation> inverses;
    for (const Permutation& g : group.generators()) inverses.push_back(g.inverse());
    // Every member of the list gets conjugated by every generator of G; a
    // conjugate outside the current subgroup joins the list (and is itself
    // conjugated later). When the list is exhausted, the subgroup is normal.
    for (std::size_t k = 0; k < list.size(); ++k) {
        for (std::size_t j = 0; j < group.generators().size(); ++j) {
            check_wall_clock_limit(n);
            // The conjugate g·h·g⁻¹ uses the inverses computed once above rather than inverting g
            // on every pass.
            Permutation c = group.generators()[j].compose(list[k]).compose(inverses[j]);
            if (c.is_identity()) continue;
            if (chain.add_generator(c)) list.push_back(std::move(c));
        }
    }
    bool all_identity = true;
    for (const Permutation& p : list) all_identity = all_identity && p.is_identity();
    // A list holding only identities yields trivial_group rather than a group generated by
    // identity permutations.
    if (all_identity) return trivial_group(n);
    return PermutationGroup(n, std::move(list));
}

bool is_normal_subgroup(const PermutationGroup& n, const PermutationGroup& g) {
    if (n.degree() != g.degree()) return false;
    SchreierSimsChain chain(n.degree(), n.generators());
    for (const Permutation& a : g.generators()) {
        Permutation ai = a.inverse();
        for (const Permutation& h : n.generators())
            if (!chain.contains(a.compose(h).compose(ai))) return false;
    }
    return true;
}

PermutationGroup commutator_subgroup(const PermutationGroup& group) {
    const auto& gens = group.generators();
    std::vector<Permutation> list;
    for (const Permutation& a : gens) {
        Permutation ai = a.inverse();
        for (const Permutation& b : gens) {
            // The commutator a·b·a⁻¹·b⁻¹; identity commutators are dropped, as they add nothing to
            // the closure.
            Permutation c = a.compose(b).compose(ai).compose(b.inverse());
            if (!c.is_identity()) list.push_back(std::move(c));
        }
    }
    // Commuting generators leave no commutators, so the derived subgroup is trivial.
    if (list.empty()) return trivial_group(group.degree());
    return normal_closure(group, list);
}

PermutationGroup group_center(const PermutationGroup& group) {
    std::vector<Permutation> central;
    // Commuting with every generator is enough to commute with every element, so each listed
    // element is tested only against the generators.
    for (const Permutation& z : group_elements(group)) {
        check_wall_clock_limit(group.degree());
        bool ok = true;
        for (const Permutation& g : group.generators())
            if (!(z.compose(g) == g.compose(z))) {
                ok = false;
                break;
            }
        if (ok) central.push_back(z);
    }
    // The identity always passes, so the generator list is never empty and starts with it.
    return PermutationGroup(group.degree(), std::move(central));
}

}  // namespace tovalix

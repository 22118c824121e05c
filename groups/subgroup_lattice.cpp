// The subgroup lattice by closure over element indices.
#include "groups/subgroup_lattice.h"

#include <bit>
#include <unordered_set>

#include "base/deadline.h"
#include "base/error.h"
#include "base/hash_mix.h"
#include "groups/element_table.h"
#include "groups/group_closures.h"
#include "groups/group_limits.h"
#include "groups/group_series.h"
#include "groups/named_groups.h"

namespace tovalix {

namespace {

// A subgroup as a bit set over the element indices of the whole group.
using ElementBits = std::vector<uint64_t>;

struct ElementBitsHash {
    // Every word is folded in order through hash_mix64, so equal element sets of equal word count
    // hash alike.
    std::size_t operator()(const ElementBits& b) const noexcept {
        uint64_t h = 0;
        for (uint64_t w : b) h = hash_mix64(h ^ w);
        return static_cast<std::size_t>(h);
    }
};

// Index i lives in word i >> 6 at bit i & 63; index 70 is bit 6 of word 1.
bool bit_test(const ElementBits& b, std::size_t i) { return (b[i >> 6] >> (i & 63)) & 1; }
void bit_set(ElementBits& b, std::size_t i) { b[i >> 6] |= uint64_t{1} << (i & 63); }

std::vector<uint32_t> bit_members(const ElementBits& b) {
    std::vector<uint32_t> out;
    for (std::size_t w = 0; w < b.size(); ++w)
        for (uint64_t x = b[w]; x; x &= x - 1)
            out.push_back(static_cast<uint32_t>(w * 64 + std::countr_zero(x)));
    return out;
}

struct SubgroupRecord {
    std::vector<uint32_t> gens;  // element indices, the identity first
    ElementBits bits;
    // order is the count of set bits in bits, kept in step by adjoin instead of recounted.
    std::size_t order = 1;
};

// <H, g> as the union of the right cosets H·r (Dimino): a new coset
// representative r·s is taken for every representative r and generator s
// whose product lies outside the union so far.
SubgroupRecord adjoin(ElementTable& table, const SubgroupRecord& h,
                      const std::vector<uint32_t>& h_members, uint32_t g) {
    SubgroupRecord k;
    k.gens = h.gens;
    k.gens.push_back(g);
    k.bits = h.bits;
    // Representative 0 is the identity, standing for H itself, whose members are already in
    // k.bits.
    std::vector<uint32_t> reps{0};
    k.order = h.order;
    for (std::size_t ri = 0; ri < reps.size(); ++ri) {
        // Each generator of the new group is tried, H's as well as g; reps grows inside the outer
        // loop, whose size test is re-read, so new representatives are expanded too.
        for (uint32_t s : k.gens) {
            std::size_t y = table.product(reps[ri], s);
            if (bit_test(k.bits, y)) continue;
            const std::vector<uint32_t>& col = table.column(y);
            for (uint32_t m : h_members) bit_set(k.bits, col[m]);
            // Each new coset adds exactly |H| elements: H of order 2 grown to order 6 ends with
            // three representatives and order 2 + 2 + 2.
            k.order += h_members.size();
            reps.push_back(static_cast<uint32_t>(y));
        }
    }
    return k;
}

std::vector<SubgroupRecord> lattice_records(ElementTable& table) {
    const std::size_t n = table.size();
    const std::size_t words = (n + 63) / 64;
    // The list is seeded with the trivial subgroup, whose only generator and member is index 0.
    std::vector<SubgroupRecord> list(1);
    list[0].gens = {0};
    list[0].bits.assign(words, 0);
    bit_set(list[0].bits, 0);
    std::unordered_set<ElementBits, ElementBitsHash> keys{list[0].bits};
    std::vector<bool> covered(n);
    // list grows while it is scanned, so every subgroup found is in turn extended by each element;
    // the loop ends once no extension gives a new element set.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Copied, not referenced, because push_back below can reallocate list and would leave a
        // reference dangling.
        const SubgroupRecord h = list[i];
        std::vector<uint32_t> members = bit_members(h.bits);
        covered.assign(n, false);
        for (std::size_t g = 0; g < n; ++g) {
            // <H, g·h> = <H, g>: one element per left coset g·H suffices.
            if (covered[g]) continue;
            check_wall_clock_limit(members.size());
            // The whole coset is marked before the membership test, so when g lies in H all of H
            // is marked and skipped at once.
            for (uint32_t m : members) covered[table.product(g, m)] = true;
            if (bit_test(h.bits, g)) continue;
            SubgroupRecord k = adjoin(table, h, members, static_cast<uint32_t>(g));
            // A repeated element set is discarded with its generators, so each subgroup keeps
            // those of its first discovery.
            if (keys.insert(k.bits).second) list.push_back(std::move(k));
        }
    }
    return list;
}

PermutationGroup record_group(const ElementTable& table, const SubgroupRecord& r, std::size_t degree) {
    std::vector<Permutation> gens;
    // The identity stays among the generators, as the first entry of every gens list.
    for (uint32_t g : r.gens) gens.push_back(table.element(g));
    return PermutationGroup(degree, std::move(gens));
}

// Conjugating each generator of K by each generator of G is enough: in a finite group s K s^-1 ⊆ K
// for the generators s of G implies K is normal.
bool record_is_normal(ElementTable& table, const SubgroupRecord& k, const std::vector<uint32_t>& g_gens) {
    for (uint32_t s : g_gens) {
        std::size_t si = table.inverse(s);
        for (uint32_t x : k.gens)
            if (!bit_test(k.bits, table.product(table.product(s, x), si))) return false;
    }
    return true;
}

std::vector<uint32_t> generator_indices(const ElementTable& table, const PermutationGroup& g) {
    std::vector<uint32_t> out;
    for (const Permutation& s : g.generators()) out.push_back(static_cast<uint32_t>(table.index_of(s)));
    return out;
}

struct Lattice {
    ElementTable table;
    std::vector<SubgroupRecord> records;
    // table is declared first, so it is built before lattice_records reads it.
    explicit Lattice(const PermutationGroup& g) : table(g) { records = lattice_records(table); }
};

void require_lattice(const PermutationGroup& group, const char* what) {
    // Refuses an oversized group by its order before any element table is built.
    require_search_order(group_order(group), what);
}

}  // namespace

std::vector<PermutationGroup> enumerate_subgroups(const PermutationGroup& group) {
    require_lattice(group, "enumerate_subgroups");
    Lattice l(group);
    std::vector<PermutationGroup> out;
    for (const SubgroupRecord& r : l.records) out.push_back(record_group(l.table, r, group.degree()));
    return out;
}

std::vector<PermutationGroup> group_subgroups(const PermutationGroup& group) {
    return enumerate_subgroups(group);
}

std::vector<PermutationGroup> normal_subgroups(const PermutationGroup& group) {
    require_lattice(group, "normal_subgroups");
    Lattice l(group);
    std::vector<uint32_t> gg = generator_indices(l.table, group);
    std::vector<PermutationGroup> out;
    for (const SubgroupRecord& r : l.records)
        if (record_is_normal(l.table, r, gg)) out.push_back(record_group(l.table, r, group.degree()));
    return out;
}

bool group_is_simple(const PermutationGroup& group) {
    mpz_class order = group_order(group);
    if (order == 1) return false;
    // An abelian group is simple exactly when its order is prime; GMP's test with 30 rounds
    // decides that.
    if (group_is_abelian(group)) return mpz_probab_prime_p(order.get_mpz_t(), 30) != 0;
    ElementTable table(group);
    std::vector<Permutation> inverses;
    for (const Permutation& s : group.generators()) inverses.push_back(s.inverse());
    std::vector<bool> done(table.size(), false);
    for (std::size_t x = 1; x < table.size(); ++x) {
        // Elements already met as powers or conjugates of an earlier x share its normal closure
        // and are skipped.
        if (done[x]) continue;
        mpz_class ord(static_cast<unsigned long>(table.element_order(x)));
        if (!mpz_probab_prime_p(ord.get_mpz_t(), 30)) continue;
        PermutationGroup nc = normal_closure(group, {table.element(x)});
        // A proper normal closure is a proper non-trivial normal subgroup, so one such x settles
        // the answer.
        if (group_order(nc) != order) return false;
        // The conjugacy class of x and its powers all have the same closure.
        std::vector<Permutation> queue;
        // Walks x, x^2, ... up to the identity; for prime-order x every one of these generates the
        // same cyclic group.
        for (Permutation p = table.element(x); !p.is_identity(); p = p.compose(table.element(x))) {
            std::size_t i = table.index_of(p);
            if (!done[i]) done[i] = true, queue.push_back(p);
        }
        for (std::size_t q = 0; q < queue.size(); ++q) {
            check_wall_clock_limit(group.degree());
            for (std::size_t j = 0; j < inverses.size(); ++j) {
                // Each queued element is conjugated by each generator of G, so the queue closes up
                // the union of the conjugacy classes of these powers.
                Permutation c = group.generators()[j].compose(queue[q]).compose(inverses[j]);
                std::size_t i = table.index_of(c);
                if (!done[i]) done[i] = true, queue.push_back(std::move(c));
            }
        }
    }
    return true;
}

std::vector<PermutationGroup> composition_series(const PermutationGroup& group) {
    std::vector<PermutationGroup> out{group};
    PermutationGroup h = group;
    while (true) {
        mpz_class order = group_order(h);
        // A simple H is the last non-trivial term; the trivial group is appended after the loop.
        if (order == 1 || group_is_simple(h)) break;
        require_lattice(h, "composition_series");
        Lattice l(h);
        std::vector<uint32_t> hg = generator_indices(l.table, h);
        const SubgroupRecord* best = nullptr;
        for (const SubgroupRecord& r : l.records) {
            // H itself is skipped; because H is non-trivial here, the trivial record is proper and
            // normal, so best is always set.
            if (mpz_class(static_cast<unsigned long>(r.order)) == order) continue;
            if (!record_is_normal(l.table, r, hg)) continue;
            // Strictly larger only, so among equal orders the first in lattice order is kept.
            if (!best || best->order < r.order) best = &r;
        }
        h = record_group(l.table, *best, group.degree());
        out.push_back(h);
    }
    // S3 gives S3, then A3 of order 3, which is simple, then the trivial group appended here.
    if (group_order(out.back()) != 1) out.push_back(trivial_group(group.degree()));
    return out;
}

PermutationGroup group_normalizer(const PermutationGroup& g, const PermutationGroup& h) {
    if (g.degree() != h.degree())
        throw Error(ErrorCode::kDimensionMismatch, "Permutation composition size mismatch");
    SchreierSimsChain hc(h.degree(), h.generators());
    std::vector<Permutation> selected;
    for (const Permutation& x : group_elements(g)) {
        check_wall_clock_limit(h.generators().size() * g.degree());
        Permutation xi = x.inverse();
        bool ok = true;
        for (const Permutation& y : h.generators())
            if (!hc.contains(x.compose(y).compose(xi))) {
                ok = false;
                break;
            }
        if (ok) selected.push_back(x);
    }
    return PermutationGroup(g.degree(), std::move(selected));
}

PermutationGroup fitting_subgroup(const PermutationGroup& group) {
    PermutationGroup best = trivial_group(group.degree());
    mpz_class best_order = 1;
    for (const PermutationGroup& k : normal_subgroups(group)) {
        mpz_class o = group_order(k);
        // Strict comparison keeps the first nilpotent normal subgroup of each largest order; the
        // trivial group is the fallback.
        if (best_order < o && group_is_nilpotent(k)) best = k, best_order = o;
    }
    return best;
}

PermutationGroup largest_proper_subgroups_intersection(const PermutationGroup& group) {
    require_lattice(group, "largest_proper_subgroups_intersection");
    Lattice l(group);
    const std::size_t total = l.table.size();
    std::size_t best = 0;
    for (const SubgroupRecord& r : l.records)
        if (r.order != total && r.order > best) best = r.order;
    std::vector<Permutation> selected;
    for (std::size_t x = 0; x < total; ++x) {
        bool all = true;
        for (const SubgroupRecord& r : l.records)
            if (r.order == best && r.order != total && !bit_test(r.bits, x)) {
                all = false;
                break;
            }
        // The selected elements themselves become the generators of the result.
        if (all) selected.push_back(l.table.element(x));
    }
    return PermutationGroup(group.degree(), std::move(selected));
}

}  // namespace tovalix

// Solvability, derived and central series, nilpotency and coset quotients.
#include "groups/group_series.h"

#include <unordered_map>

#include "base/deadline.h"
#include "base/error.h"
#include "groups/group_closures.h"
#include "groups/named_groups.h"

namespace tovalix {

bool group_is_solvable(const PermutationGroup& group) {
    std::vector<PermutationGroup> s = derived_series(group);
    // The derived series stops either at the trivial group or at a perfect term, so only its last
    // term needs to be checked.
    return group_order(s.back()) == 1;
}

std::vector<PermutationGroup> derived_series(const PermutationGroup& group) {
    std::vector<PermutationGroup> out{group};
    mpz_class order = group_order(group);
    while (order != 1) {
        check_wall_clock_limit_now();
        PermutationGroup d = commutator_subgroup(out.back());
        mpz_class dorder = group_order(d);
        // A subgroup with the same order as the group containing it is that group, so the series
        // has become stationary.
        if (dorder == order) break;
        out.push_back(std::move(d));
        order = dorder;
    }
    return out;
}

PermutationGroup quotient_group(const PermutationGroup& g, const PermutationGroup& n) {
    if (g.degree() != n.degree())
        throw Error(ErrorCode::kDimensionMismatch, "Permutation composition size mismatch");
    std::vector<Permutation> e = group_elements(g);
    std::vector<Permutation> f = group_elements(n);
    std::unordered_map<Permutation, std::size_t, PermutationHash> coset;
    std::vector<const Permutation*> reps;
    for (const Permutation& x : e) {
        check_wall_clock_limit(f.size());
        // Each element not yet placed in a coset starts a new coset x·N. All |N| products with x
        // are recorded under that coset's index, so |G|/|N| cosets are numbered in the order of
        // the element list.
        if (coset.count(x)) continue;
        std::size_t c = reps.size();
        reps.push_back(&x);
        for (const Permutation& y : f) coset.emplace(x.compose(y), c);
    }
    const std::size_t m = reps.size();
    std::vector<Permutation> gens;
    for (const Permutation& s : g.generators()) {
        std::vector<std::size_t> v(m);
        for (std::size_t i = 0; i < m; ++i) {
            // A generator s sends coset i to the coset that contains s·rep_i. If that product was
            // never recorded, the cosets do not cover G's action and the call throws.
            auto it = coset.find(s.compose(*reps[i]));
            if (it == coset.end())
                throw Error(ErrorCode::kInvalidArgument, "quotient_group: N is not a subgroup of G");
            v[i] = it->second;
        }
        gens.emplace_back(std::move(v));
    }
    return PermutationGroup(m, std::move(gens));
}

bool group_is_nilpotent(const PermutationGroup& group) {
    return group_order(lower_central_series(group).back()) == 1;
}

std::vector<PermutationGroup> upper_central_factors(const PermutationGroup& group) {
    std::vector<PermutationGroup> out;
    PermutationGroup h = group;
    // At most 100 quotients are taken.
    for (int step = 0; step < 100; ++step) {
        mpz_class order = group_order(h);
        if (order == 1) break;
        PermutationGroup z = group_center(h);
        mpz_class zorder = group_order(z);
        out.push_back(z);
        // The centre is recorded before the stop test. A centre equal to the whole group, or a
        // trivial centre, ends the series because the next quotient would not change.
        if (zorder == order || zorder == 1) break;
        h = quotient_group(h, z);
    }
    return out;
}

std::vector<PermutationGroup> lower_central_series(const PermutationGroup& group) {
    std::vector<PermutationGroup> out{group};
    mpz_class order = group_order(group);
    std::vector<Permutation> ginv;
    // The inverses of G's generators are computed once and reused in every round.
    for (const Permutation& s : group.generators()) ginv.push_back(s.inverse());
    while (order != 1) {
        check_wall_clock_limit_now();
        const PermutationGroup& h = out.back();
        std::vector<Permutation> w;
        for (const Permutation& a : h.generators()) {
            Permutation ai = a.inverse();
            for (std::size_t j = 0; j < group.generators().size(); ++j) {
                // The commutators of each generator of γi with each generator of G are taken.
                // Their normal closure in G is [γi, G].
                Permutation c = a.compose(group.generators()[j]).compose(ai).compose(ginv[j]);
                if (!c.is_identity()) w.push_back(std::move(c));
            }
        }
        // When every commutator is the identity, the next term is the trivial group of the same
        // degree.
        PermutationGroup k = w.empty() ? trivial_group(group.degree()) : normal_closure(group, w);
        mpz_class korder = group_order(k);
        // A term with the same order as the one before it is the same subgroup, so the series is
        // stationary and that term is not added again.
        if (korder == order) break;
        out.push_back(std::move(k));
        order = korder;
    }
    return out;
}

}  // namespace tovalix

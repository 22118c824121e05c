// Sylow subgroups by growth inside normalisers.
#include "groups/sylow.h"

#include "base/deadline.h"
#include "base/error.h"
#include "groups/group_closures.h"
#include "groups/named_groups.h"

namespace tovalix {

namespace {

bool is_prime_number(uint64_t p) {
    if (p < 2) return false;
    mpz_class q(static_cast<unsigned long>(p));
    // p < 2 was ruled out above; GMP's probabilistic test runs 40 rounds.
    return mpz_probab_prime_p(q.get_mpz_t(), 40) != 0;
}

// All cycle lengths are powers of p.
bool is_p_element(const Permutation& x, uint64_t p) {
    // The order of a permutation is the lcm of its cycle lengths, so all lengths being powers of p
    // means a p-power order; a length such as 6 with p = 3 reduces to 2 and fails.
    for (const auto& c : x.cycles()) {
        uint64_t len = c.size();
        while (len % p == 0) len /= p;
        if (len != 1) return false;
    }
    return true;
}

}  // namespace

mpz_class sylow_order(const PermutationGroup& group, uint64_t p) {
    mpz_class q = 1;
    if (!is_prime_number(p)) return q;
    mpz_class order = group_order(group);
    mpz_class pp(static_cast<unsigned long>(p));
    // Strips p from the order while it divides: |G| = 24 and p = 2 go 24, 12, 6, 3, giving 8.
    while (mpz_divisible_p(order.get_mpz_t(), pp.get_mpz_t())) {
        order /= pp;
        q *= pp;
    }
    return q;
}

PermutationGroup sylow_subgroup(const PermutationGroup& group, uint64_t p) {
    const std::size_t n = group.degree();
    mpz_class target = sylow_order(group, p);
    if (target == 1) return trivial_group(n);
    // The identity is a placeholder generator; the normality check starts at index 1 to skip it.
    std::vector<Permutation> gens{Permutation::identity(n)};
    SchreierSimsChain chain(n);
    std::vector<Permutation> elements = group_elements(group);
    while (chain.order() != target) {
        bool grown = false;
        for (const Permutation& x : elements) {
            check_wall_clock_limit(n);
            if (!is_p_element(x, p) || chain.contains(x)) continue;
            // Requiring x^p in P makes <P, x> have order p·|P| when x also normalises P.
            if (!chain.contains(x.power(static_cast<int64_t>(p)))) continue;
            Permutation xi = x.inverse();
            bool normalises = true;
            for (std::size_t k = 1; k < gens.size() && normalises; ++k)
                normalises = chain.contains(x.compose(gens[k]).compose(xi));
            if (!normalises) continue;
            chain.add_generator(x);
            gens.push_back(x);
            grown = true;
            // After each adjoined element the scan restarts from the first element against the
            // larger chain.
            break;
        }
        if (!grown) throw Error(ErrorCode::kInternalError, "sylow_subgroup: no p-element normalises the subgroup");
    }
    return PermutationGroup(n, std::move(gens));
}

bool group_is_p_group(const PermutationGroup& group, uint64_t p) {
    if (!is_prime_number(p)) return false;
    mpz_class order = group_order(group);
    // The trivial group is excluded, though 1 = p^0 would otherwise pass.
    if (order == 1) return false;
    return sylow_order(group, p) == order;
}

}  // namespace tovalix

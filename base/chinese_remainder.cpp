// Chinese remaindering of many residues at once by a product tree.
#include "base/chinese_remainder.h"

#include "base/deadline.h"
#include "base/word_mod.h"

namespace tovalix {

// For example, primes 3, 5, 7 with residues 2, 3, 2 build levels [3,5,7], [15,7], [105]. The
// cofactors coming down are 7 and 1, then 2, 1, 1. The leaves are 1, 3, 2, going up as 1·5 + 3·3 =
// 14, then 14·7 + 2·15 = 128, which reduces to 23.
mpz_class crt_product_tree(const std::vector<uint64_t>& residues, const std::vector<uint64_t>& primes, mpz_class& M) {
    std::vector<std::vector<mpz_class>> tree(1, std::vector<mpz_class>(primes.size()));
    for (std::size_t i = 0; i < primes.size(); ++i)
        mpz_set_ui(tree[0][i].get_mpz_t(), static_cast<unsigned long>(primes[i]));
    // Holds the previous level's measured time. Down levels are foreseen at 4× it (a product and a
    // division per node) and up levels at 2×. The untimed leaf loop leaves the last down level's
    // time for the first up level.
    int64_t level_ns = 0;
    const auto timed_level = [&level_ns](auto&& body, int64_t foreseen) {
        check_wall_clock_room(foreseen);
        const int64_t start = wall_clock_now_ns();
        body();
        level_ns = wall_clock_now_ns() - start;
    };
    // Each level halves the one below, and an odd last node is carried up unchanged. With one
    // prime there is a single level and no loop runs.
    while (tree.back().size() > 1) {
        std::vector<mpz_class> above((tree.back().size() + 1) / 2);
        timed_level(
            [&] {
                const std::vector<mpz_class>& below = tree.back();
                for (std::size_t i = 0; i < above.size(); ++i) {
                    check_wall_clock_limit_now();
                    if (2 * i + 1 < below.size())
                        mpz_mul(above[i].get_mpz_t(), below[2 * i].get_mpz_t(), below[2 * i + 1].get_mpz_t());
                    else
                        above[i] = below[2 * i];
                }
            },
            2 * level_ns);
        tree.push_back(std::move(above));
    }
    // Down: the cofactors, a division of twice a node's size per child.
    std::vector<mpz_class> cofactor(1, mpz_class(1)), next;
    mpz_class t;
    // h runs from tree.size() - 2 down to 0; cofactor holds the level above, read through the
    // parent index i / 2.
    for (std::size_t h = tree.size() - 1; h-- > 0;) {
        const std::vector<mpz_class>& nodes = tree[h];
        next.assign(nodes.size(), mpz_class(0));
        timed_level(
            [&] {
                for (std::size_t i = 0; i < nodes.size(); ++i) {
                    check_wall_clock_limit_now();
                    const std::size_t sibling = i ^ 1;
                    if (sibling < nodes.size()) {
                        mpz_mul(t.get_mpz_t(), cofactor[i / 2].get_mpz_t(), nodes[sibling].get_mpz_t());
                        mpz_fdiv_r(next[i].get_mpz_t(), t.get_mpz_t(), nodes[i].get_mpz_t());
                    } else {
                        // An unpaired node has no sibling, so its cofactor is its parent's reduced
                        // modulo the node.
                        mpz_fdiv_r(next[i].get_mpz_t(), cofactor[i / 2].get_mpz_t(), nodes[i].get_mpz_t());
                    }
                }
            },
            4 * level_ns);
        cofactor.swap(next);
    }
    // The leaves: r_i c_i^-1 mod p_i.
    std::vector<mpz_class> value(primes.size());
    for (std::size_t i = 0; i < primes.size(); ++i) {
        check_wall_clock_limit();
        const uint64_t p = primes[i];
        // The cofactor is a unit modulo p.
        const uint64_t inverse = invmod_u64(mpz_get_ui(cofactor[i].get_mpz_t()), p);
        // Residues are reduced mod p first, so values of p or more are accepted.
        mpz_set_ui(value[i].get_mpz_t(), static_cast<unsigned long>(mulmod_u64(residues[i] % p, inverse, p)));
    }
    // Up: X_node = X_left M_right + X_right M_left.
    for (std::size_t h = 0; h + 1 < tree.size(); ++h) {
        const std::vector<mpz_class>& nodes = tree[h];
        next.assign(tree[h + 1].size(), mpz_class(0));
        timed_level(
            [&] {
                for (std::size_t i = 0; i < next.size(); ++i) {
                    check_wall_clock_limit_now();
                    if (2 * i + 1 < nodes.size()) {
                        mpz_mul(next[i].get_mpz_t(), value[2 * i].get_mpz_t(), nodes[2 * i + 1].get_mpz_t());
                        mpz_addmul(next[i].get_mpz_t(), value[2 * i + 1].get_mpz_t(), nodes[2 * i].get_mpz_t());
                    } else {
                        next[i] = value[2 * i];
                    }
                }
            },
            2 * level_ns);
        value.swap(next);
    }
    M = std::move(tree.back().front());
    // The sum from the top is below the sum of n products of size M, not below M, so it is reduced
    // into [0, M); in the example, 128 becomes 23.
    mpz_fdiv_r(value.front().get_mpz_t(), value.front().get_mpz_t(), M.get_mpz_t());
    return std::move(value.front());
}

}  // namespace tovalix

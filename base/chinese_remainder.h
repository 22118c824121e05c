// crt_extend: one step of Chinese remaindering of a big integer by a residue modulo a word prime;
// crt_product_tree: one integer from its residues modulo many word primes.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/deadline.h"
#include "base/word_mod.h"

namespace tovalix {

// The residue type of a prime-field type: any class with modulus(), sub(),
// mul() and inv() on reduced residues (HalfWordField, ModularRing).
template <class Field>
using FieldResidue = decltype(std::declval<const Field&>().modulus());

// M^-1 mod p for the modulus p of F; M must not be a multiple of p.
template <class Field>
FieldResidue<Field> inverse_mod_prime(const mpz_class& M, const Field& F) {
    return F.inv(static_cast<FieldResidue<Field>>(mpz_fdiv_ui(M.get_mpz_t(), F.modulus())));
}

// Garner's step: X in [0, M) becomes the X in [0, M p) that is still X mod M
// and is r mod p, given M_inverse = M^-1 mod p. M is not changed; the caller
// multiplies it by p once all its residues are taken in.
template <class Field>
void crt_extend(mpz_class& X, const mpz_class& M, FieldResidue<Field> M_inverse, FieldResidue<Field> r,
                const Field& F) {
    const auto x = static_cast<FieldResidue<Field>>(mpz_fdiv_ui(X.get_mpz_t(), F.modulus()));
    mpz_addmul_ui(X.get_mpz_t(), M.get_mpz_t(), F.mul(F.sub(r, x), M_inverse));
}

// The X in [0, M), M = prod p_i, with X = r_i mod p_i for pairwise coprime
// word primes p_i (at least one), by a product tree: the moduli are
// multiplied up in pairs; the cofactors c_i = (M / p_i) mod p_i come down it
// (a node's c, (M / node) mod node, gives its children c M_right mod M_left
// and c M_left mod M_right); and X = sum_i (r_i c_i^-1 mod p_i) M / p_i goes
// back up as X_node = X_left M_right + X_right M_left. The cost is a few
// products and divisions of the value's size a level, where merging one
// prime at a time is quadratic and merging halves by inverses is slower
// still. The deadline is polled between nodes; a level's single products can
// run long, so before each level its time is foreseen from the level before
// (check_wall_clock_room).
inline mpz_class crt_product_tree(const std::vector<uint64_t>& residues, const std::vector<uint64_t>& primes,
                                  mpz_class& M) {
    std::vector<std::vector<mpz_class>> tree(1, std::vector<mpz_class>(primes.size()));
    for (std::size_t i = 0; i < primes.size(); ++i)
        mpz_set_ui(tree[0][i].get_mpz_t(), static_cast<unsigned long>(primes[i]));
    int64_t level_ns = 0;
    const auto timed_level = [&level_ns](auto&& body, int64_t foreseen) {
        check_wall_clock_room(foreseen);
        const int64_t start = wall_clock_now_ns();
        body();
        level_ns = wall_clock_now_ns() - start;
    };
    while (tree.back().size() > 1) {
        std::vector<mpz_class> above((tree.back().size() + 1) / 2);
        timed_level(
            [&] {
                const std::vector<mpz_class>& below = tree.back();
                for (std::size_t i = 0; i < above.size(); ++i) {
                    check_wall_clock_limit_now();
                    if (2 * i + 1 < below.size()) mpz_mul(above[i].get_mpz_t(), below[2 * i].get_mpz_t(), below[2 * i + 1].get_mpz_t());
                    else above[i] = below[2 * i];
                }
            },
            2 * level_ns);
        tree.push_back(std::move(above));
    }
    // Down: the cofactors, a division of twice a node's size per child.
    std::vector<mpz_class> cofactor(1, mpz_class(1)), next;
    mpz_class t;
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
    mpz_fdiv_r(value.front().get_mpz_t(), value.front().get_mpz_t(), M.get_mpz_t());
    return std::move(value.front());
}

}  // namespace tovalix

// crt_extend: one step of Chinese remaindering of a big integer by a residue modulo a word prime;
// crt_product_tree: one integer from its residues modulo many word primes.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/deadline.h"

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
// p_i (at least one), by a balanced tree: halves are merged as X = X1 + M1 t,
// t = (X2 - X1) M1^-1 mod M2, so the cost is that of a few products of the
// final size times the depth, not the quadratic cost of one prime at a time.
// The deadline is polled between merges.
inline mpz_class crt_product_tree(const std::vector<uint64_t>& residues, const std::vector<uint64_t>& primes,
                                  mpz_class& M) {
    struct Node {
        mpz_class x, m;
    };
    std::vector<Node> level;
    level.reserve(primes.size());
    for (std::size_t i = 0; i < primes.size(); ++i) {
        Node node;
        mpz_set_ui(node.x.get_mpz_t(), static_cast<unsigned long>(residues[i]));
        mpz_set_ui(node.m.get_mpz_t(), static_cast<unsigned long>(primes[i]));
        level.push_back(std::move(node));
    }
    mpz_class t;
    while (level.size() > 1) {
        std::vector<Node> next;
        next.reserve((level.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
            check_wall_clock_limit_now();
            Node& a = level[i];
            Node& b = level[i + 1];
            mpz_invert(t.get_mpz_t(), a.m.get_mpz_t(), b.m.get_mpz_t());
            b.x -= a.x;
            b.x *= t;
            mpz_fdiv_r(b.x.get_mpz_t(), b.x.get_mpz_t(), b.m.get_mpz_t());
            b.x *= a.m;
            a.x += b.x;
            a.m *= b.m;
            next.push_back(std::move(a));
        }
        if (level.size() % 2 == 1) next.push_back(std::move(level.back()));
        level = std::move(next);
    }
    M = std::move(level.front().m);
    return std::move(level.front().x);
}

}  // namespace tovalix

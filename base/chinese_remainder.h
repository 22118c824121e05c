// crt_extend: one step of Chinese remaindering of a big integer by a residue modulo a word prime;
// crt_product_tree: one integer from its residues modulo many word primes.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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
mpz_class crt_product_tree(const std::vector<uint64_t>& residues, const std::vector<uint64_t>& primes, mpz_class& M);

}  // namespace tovalix

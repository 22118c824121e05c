// crt_extend: one step of Chinese remaindering of a big integer by a residue modulo a word prime.
#pragma once

#include <gmpxx.h>

#include <utility>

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

}  // namespace tovalix

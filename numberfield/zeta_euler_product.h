// The residue of the Dedekind zeta function of K = Q[x]/(f) at s = 1 from its
// Euler product over the primes below a bound.
#pragma once

#include <cstdint>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// prod_(p <= X) (1 - 1/p) / prod_(P | p) (1 - 1/N(P)), the truncated Euler
// product of zeta_K(s)/zeta(s) at s = 1, which tends to the residue of zeta_K.
// The splitting of p comes from the factorisation of f modulo p where p does
// not divide disc(f), and from the prime ideals of O_K otherwise. No error
// bound is proved for the truncation: under GRH it is O(log^2(X |d_K|)/sqrt X),
// and in practice a few per cent at X = 2^16, which is what its callers need
// to tell an integer multiple of h R from h R. f monic, integral and
// irreducible (Error 100 otherwise); 2 <= X < 2^31.
double euler_product_zeta_residue(const Poly<Rational>& f, uint64_t X);

}  // namespace tovalix

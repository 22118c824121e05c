// The ring of integers O_K of K = Q[x]/(f) by the Round 2 method, and the
// field discriminant.
#pragma once

#include <gmpxx.h>

#include <string>

#include "numberfield/order_ideals.h"
#include "numberfield/order_mod_p.h"
#include "poly/poly.h"

namespace tovalix {

struct MaximalOrderResult {
    BasisList basis;        // integral basis in power-basis coordinates; empty when not ok
    mpz_class index = 0;    // [O_K : Z[a]]; 0 when not ok
    mpz_class discriminant = 0;  // d_K; 0 when not ok
    bool ok = false;
    std::string message;    // why not ok
};

// O_K of the field of f (monic, integer coefficients, irreducible over Q).
// Starting from Z[a], for each prime p whose square divides disc(f), the
// order is replaced by the ring of multipliers of its p-radical until that
// ring is the order itself (Round 2; Cohen, A Course in Computational
// Algebraic Number Theory, 6.1). All work modulo p is exact in GMP, so no
// prime is too large. The basis is the Hermite normal form of O_K relative
// to the power basis: row i has zeros before coordinate i, so equal orders
// give identical bases. Never throws: a polynomial that defines no field
// (not monic, reducible, a repeated factor, fractional coefficients) and a
// discriminant that cannot be factored come back with ok false and the
// reason. Results are kept per polynomial (a few dozen), so the callers that
// need O_K again get it at once.
MaximalOrderResult maximal_order(const Poly<Rational>& f);

// The p-radical of the order with table T ({x : x^(p^j) = 0 mod p} for
// p^j >= n), as kernel vectors in order coordinates of that power of
// Frobenius; `one` the coordinates of 1. Round 2 enlarges the order by its
// multipliers, and the prime ideals above an index divisor split O_K/pO_K
// modulo it.
std::vector<ResidueVector> p_radical_mod_p(const MultiplicationTable& T, const ResidueVector& one, const mpz_class& p);

// d_K; 0 when the maximal order cannot be computed.
mpz_class number_field_discriminant(const Poly<Rational>& f);

}  // namespace tovalix

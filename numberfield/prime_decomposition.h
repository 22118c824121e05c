// How a rational prime p splits in Z[a] (Dedekind–Kummer) and in the maximal
// order O_K, with the prime ideals above p.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "numberfield/order_ideals.h"
#include "poly/poly.h"

namespace tovalix {

// Error 100 "<where>: p must be a prime (got <p>)" unless p is a prime; the
// prime itself otherwise. Every entry point taking a prime from a caller
// calls it first: 0, ±1 and composites have no splitting.
const mpz_class& require_prime(const mpz_class& p, const std::string& where);

// The exponent of p in m, m divided by that power. Error 100 for m = 0 or
// |p| < 2 (no finite answer).
uint32_t divide_out_prime(mpz_class& m, const mpz_class& p);

// (e, f) per prime ideal of Z[a] above p, from f = prod g_i^e_i modulo p:
// the multiplicities ascending, within one the factors as the GF(p)
// factoriser lists them. Only numerators of f's coefficients are read.
// p a prime below 2^63 (Error 100 otherwise).
std::vector<std::pair<uint32_t, uint32_t>> prime_ideal_decomposition(const NumberField& K, const mpz_class& p);

// A prime ideal of O_K above p.
struct PrimeIdeal {
    BasisList basis;  // Hermite normal form relative to O_K's basis
    uint32_t ramification_index = 0;
    uint32_t residue_degree = 0;
    mpz_class norm;   // p^f
};

// The prime ideals of O_K above p. Where p does not divide [O_K : Z[a]],
// Dedekind–Kummer gives them as p O_K + h(a) O_K for the factors h of f
// modulo p. Where it does (an index divisor, where Z[a] says nothing and
// possibly no single element generates the residue fields, as for 2 in
// x^3 + x^2 - 2x + 8), O_K/pO_K modulo its radical is split into fields by
// the Frobenius-fixed elements and their eigenvalues (Cohen, 6.2), each
// piece giving one prime ideal; e is the valuation of p there. Errors: 100
// for a p that is not a prime or a maximal order that cannot be computed
// (with its reason); 501 when the pieces do not account for n (never a
// wrong list).
std::vector<PrimeIdeal> order_prime_ideals(const Poly<Rational>& f, const mpz_class& p);

// (e, f) of the prime ideals of O_K above p, as order_prime_ideals finds them.
std::vector<std::pair<uint32_t, uint32_t>> maximal_order_prime_decomposition(const Poly<Rational>& f,
                                                                             const mpz_class& p);

}  // namespace tovalix

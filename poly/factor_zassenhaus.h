// Factorisation of square-free integer polynomials: good primes, Hensel lifting, recombination.
#pragma once

#include <gmpxx.h>

#include <vector>

#include "poly/factor_gfp.h"
#include "poly/int_coeffs.h"

namespace tovalix {

// Lifts f = lc(f) * prod g_i (mod p), the g_i monic, pairwise coprime and of
// positive degree, to monic G_i with f = lc(f) * prod G_i (mod p^k); p must not
// divide lc(f). Coefficients of the result lie in [0, p^k).
std::vector<IntCoeffs> hensel_lift(const IntCoeffs& f, const std::vector<gfp::Coeffs>& factors,
                                   const ModularRing& F, unsigned k);

// The irreducible factors over Z of f, primitive, square-free, of positive
// degree and positive leading coefficient; each factor primitive with positive
// leading coefficient, their product f. Error 300 "factor: recombination of N
// modular factors exceeds the search limit" when the subset search would be
// too long (it never answers with an unproven factor).
std::vector<IntCoeffs> factor_square_free_integer(const IntCoeffs& f);

// The irreducible factors over Z of f (primitive, square-free, positive
// leading coefficient) from the monic irreducible factors of its image modulo
// the prime of F, which must not divide lc(f) and must leave the image
// square-free: Hensel lifting, then lattice or subset recombination, every
// factor proved by exact division. possible[d] false rules out true factors of
// degree d (all degrees are possible where the list is short); the factors come
// primitive with positive leading coefficient. Error 300 as above.
std::vector<IntCoeffs> recombine_hensel_factors(const IntCoeffs& f, const std::vector<gfp::Coeffs>& factors,
                                                const ModularRing& F, const std::vector<bool>& possible = {});

}  // namespace tovalix

// Recombination of lifted modular factors by lattice reduction on their root power sums.
#pragma once

#include <vector>

#include "numbertheory/lattice_reduction.h"
#include "poly/factor_zassenhaus.h"

namespace tovalix {

// What the recombination of one polynomial has learnt so far, kept by the
// caller between calls at rising precision so that a higher precision goes
// on from the reduced lattice instead of starting over. Start it empty.
struct LatticeRecombination {
    // Rows of length r (the number of modular factors): a basis of a lattice
    // that contains the indicator vector of every true factor.
    std::vector<IntegerRow> basis;
};

// For f (primitive, square-free, positive leading coefficient) and its monic
// factors G modulo p^a (coefficients in [0, p^a)): the irreducible factors of
// f over Z when the reduced lattice of power sums separates them, each proved
// to divide f and their product f; false when the precision does not suffice
// (the caller then lifts further and calls again with the same state, or
// searches subsets). The digits of the power sums j = 1, 2, ... above their
// bounds are fed a few at a time (van Hoeij's knapsack lattice with gradual
// feeding): each slice is an integer of at most 48 bits whose sum over the
// modular factors of a true factor is small, so every lattice reduction works
// on doubles; the exact reduction runs only when the estimates show rows to
// drop, and decides which.
bool lattice_recombine(const IntCoeffs& f, const std::vector<IntCoeffs>& G, unsigned long p, unsigned a,
                       LatticeRecombination& state, std::vector<IntCoeffs>& factors);

// Bits of p-adic precision that power sum j of any factor of f needs to stand
// above its bound (log2 of n * (|lc| * root bound)^j, plus one).
double power_sum_bound_bits(const IntCoeffs& f, unsigned j);

}  // namespace tovalix

// Recombination of lifted modular factors by lattice reduction on their root power sums.
#pragma once

#include <vector>

#include "poly/factor_zassenhaus.h"

namespace tovalix {

// For f (primitive, square-free, positive leading coefficient) and its monic
// factors G modulo p^a (coefficients in [0, p^a)): the irreducible factors of
// f over Z when the reduced lattice of power sums separates them, each proved
// to divide f and their product f; false when the precision does not suffice
// (the caller then searches subsets). Power sums j = 1, 2, ... are fed while
// p^a leaves room for them above their bound.
bool lattice_recombine(const IntCoeffs& f, const std::vector<IntCoeffs>& G, unsigned long p, unsigned a,
                       std::vector<IntCoeffs>& factors);

// Bits of p-adic precision that power sum j of any factor of f needs to stand
// above its bound (log2 of n * (|lc| * root bound)^j, plus one).
double power_sum_bound_bits(const IntCoeffs& f, unsigned j);

}  // namespace tovalix

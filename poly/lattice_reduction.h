// LLL reduction of integer lattice bases (floating-point Gram-Schmidt over exact integer rows).
#pragma once

#include <gmpxx.h>

#include <vector>

namespace tovalix {

using IntegerRow = std::vector<mpz_class>;

// Reduces the rows of `basis` (linearly independent, equal length) in place
// with Lovasz constant 0.99 and size reduction |mu| <= 0.51. The Gram-Schmidt
// data are long double approximations recomputed after every change of a
// row, so entries far beyond 2^64 lose accuracy; the callers keep them small.
// gs_norms receives the squared Gram-Schmidt norms of the reduced rows.
void lll_reduce(std::vector<IntegerRow>& basis, std::vector<long double>& gs_norms);

}  // namespace tovalix

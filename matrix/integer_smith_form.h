// The Smith normal form of integer matrices: the invariant factors of the
// finite abelian group (and the free rank) that a relation matrix presents.
#pragma once

#include <gmpxx.h>

#include <vector>

namespace tovalix {

// The invariants of the cokernel Z^m / (column space of A) of the m x n
// integer matrix A (m rows of n entries): the diagonal entries d1 | d2 | ...
// of its Smith form that differ from 1, positive, in divisibility order,
// followed by one 0 for each of the m - rank(A) free cyclic factors. So the
// group is finite exactly when no 0 is reported, and its order is then the
// product of the list (1 for the empty list). A is reduced in place by
// unimodular row and column operations (callers that need it pass a copy).
// Error 102 when the rows differ in length. Polls the thread's wall-clock
// deadline.
std::vector<mpz_class> smith_normal_form(std::vector<std::vector<mpz_class>>& A);

}  // namespace tovalix

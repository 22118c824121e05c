// LLL reduction of integer lattice bases in exact integer arithmetic.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace tovalix {

using IntegerRow = std::vector<mpz_class>;

// What one reduction did: row exchanges, passes (one per visit of a row
// index) and whether it finished (false: it stopped at the pass limit).
struct LatticeReductionStats {
    uint64_t swaps = 0;
    uint64_t passes = 0;
    bool complete = true;
};

// Reduces the rows of `basis` (equal length, linearly dependent rows allowed)
// in place with the Lenstra-Lenstra-Lovasz algorithm, and applies every row
// operation to `transform` too when it is given (the caller starts it as the
// identity, so that basis = transform * input afterwards).
//
// Exact: the Gram-Schmidt data are the integers d_i (products of the nonzero
// squared Gram-Schmidt lengths up to row i) and lambda_ij = d_j mu_ij of the
// integral LLL (H. Cohen, A Course in Computational Algebraic Number Theory,
// Algorithm 2.6.7), extended to zero Gram-Schmidt vectors: a row in the span
// of the rows before it has mu = 0 against every later row and skips the
// Lovasz test at its position. Each pass size-reduces row k completely
// (coefficients rounded half away from zero, from j = k-1 down), then
// exchanges rows k-1 and k when
//   10^6 (B_k + mu_{k,k-1}^2 B_{k-1}) < delta_millionths * B_{k-1}.
// At most pass_limit passes are made.
LatticeReductionStats lll_reduce_rows(std::vector<IntegerRow>& basis, std::vector<IntegerRow>* transform,
                                      int32_t delta_millionths, uint64_t pass_limit);

// The same reduction for a lattice known only by its Gram matrix (the inner
// products of the basis vectors, symmetric and positive semidefinite), as
// for a height pairing: `transform` is set to the identity and receives
// every row operation, so that its rows are the reduced basis in terms of
// the given one and the reduced Gram matrix is transform * gram * transform^T.
// The same integer arithmetic, so the same transform as lll_reduce_rows on
// any basis with this Gram matrix. Error 102 for a matrix that is not square,
// Error 100 for one that is not symmetric or not positive semidefinite.
LatticeReductionStats lll_reduce_gram(const std::vector<IntegerRow>& gram, std::vector<IntegerRow>& transform,
                                      int32_t delta_millionths, uint64_t pass_limit);

// Reduces the rows of `basis` (linearly independent, equal length) in place
// with delta = 0.99 and no pass limit; gs_norms receives the squared
// Gram-Schmidt lengths of the reduced rows (exact values, rounded).
void lll_reduce(std::vector<IntegerRow>& basis, std::vector<long double>& gs_norms);

// The same contract as lll_reduce, reached faster: a floating-point LLL
// first (Schnorr and Euchner's variant, the Gram-Schmidt data in doubles
// recomputed from the exact rows, every row operation exact on the
// integers), then the exact reduction above on its result, which verifies
// it and corrects what rounding left, so the rows and gs_norms returned are
// those of an exactly LLL-reduced basis. When the floating-point stage
// loses precision (a squared length that is not positive, a value out of
// range, too many passes) it stops and the exact reduction does the rest.
void lll_reduce_floating(std::vector<IntegerRow>& basis, std::vector<long double>& gs_norms);

// The floating-point stage of lll_reduce_floating alone, for a caller that
// reduces a lattice many times and needs the exact reduction only now and
// then: the rows stay a basis of the same lattice, reduced with the
// classical Lovasz constant 3/4 as far as doubles allow, and gs_estimates
// receives their squared Gram-Schmidt lengths as the doubles give them. No
// guarantee that the result is exactly reduced or the estimates exact; false
// when the stage stopped early (precision lost), and then the estimates mean
// nothing.
bool lll_reduce_floating_stage(std::vector<IntegerRow>& basis, std::vector<double>& gs_estimates);

}  // namespace tovalix

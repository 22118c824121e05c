// LLL reduction of the rows of a rational matrix, with the transformation.
#pragma once

#include <cstdint>

#include "matrix/rational_matrix.h"

namespace tovalix {

struct LLLResult {
    RationalMatrix basis;      // the reduced rows, n x m
    RationalMatrix transform;  // n x n, unimodular, basis = transform * input
    double delta = 0;          // the quality parameter passed
    uint64_t swaps = 0;        // row exchanges (the variants state their own count)
    bool complete = true;      // false when a reduction stopped at the pass limit
};

// Reduces the rows of `input` with the Lenstra-Lenstra-Lovasz algorithm in
// exact arithmetic (the rows scaled by the common denominator of all entries,
// which changes no coefficient mu and no Lovasz test). delta enters as
// d = floor(10^6 delta): rows k-1, k are exchanged when
// 10^6 (B_k + mu_{k,k-1}^2 B_{k-1}) < d B_{k-1}, so delta <= 0 only
// size-reduces. Coefficients round half away from zero. Dependent rows are
// allowed (one of two equal rows becomes zero). At most TOVALIX_MAX_LLL_ITER
// passes; `complete` tells whether the reduction finished within them.
// n <= 1 rows come back unchanged with the identity. Error 100 when delta is
// not finite or 10^6 delta lies outside the signed 32-bit range.
LLLResult lll_reduce(const RationalMatrix& input, double delta);

// Internal forms shared with the reduction variants: the rows of `input`
// times the common denominator of its entries (returned), and back.
mpz_class rational_matrix_to_integer_rows(const RationalMatrix& input, std::vector<std::vector<mpz_class>>& rows);
RationalMatrix integer_rows_to_rational_matrix(const std::vector<std::vector<mpz_class>>& rows, std::size_t cols,
                                               const mpz_class& scale);
// d = floor(10^6 delta), checked as described at lll_reduce.
int32_t lll_delta_millionths(double delta, const char* caller);
// The process-wide pass limit (at least 1).
uint64_t lll_pass_limit();

}  // namespace tovalix

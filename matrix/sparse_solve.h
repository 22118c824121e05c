// Exact solution sets of sparse linear systems, with column orderings and a tridiagonal fast path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/rational.h"
#include "matrix/sparse_elimination.h"
#include "matrix/sparse_matrix.h"
#include "matrix/sparse_ordering.h"

namespace tovalix {

// 0 exactly one solution, 1 none, 2 infinitely many.
struct SparseLinearSolveResult : SparseEliminationCounts {
    int32_t kind = 0;
    std::size_t rank = 0;  // of A; of [A | b] when there is no solution
    std::vector<std::size_t> pivot_columns;
    std::vector<std::size_t> free_columns;
    std::vector<Rational> particular;              // free variables 0
    std::vector<std::vector<Rational>> nullspace;  // one vector per free column
};

struct SparseSolveResult : SparseEliminationCounts {
    int32_t kind = 0;
    bool consistent = true;
    bool unique = true;
    std::size_t rank = 0;
    ColumnPlan plan;
    std::vector<std::size_t> pivot_columns;  // numbering of the permuted system
    std::vector<std::size_t> free_columns;
    std::vector<std::size_t> pivot_columns_original;
    std::vector<std::size_t> free_columns_original;
    std::vector<Rational> particular;              // original numbering; empty without a solution
    std::vector<std::vector<Rational>> nullspace;  // original numbering
    std::string diagnostic;
};

// Square systems of this many rows or more are solved through sparse LU (when not singular).
inline constexpr std::size_t kLuSolveRows = 64;

// Eliminates [A | b] with sparse_rref. Error 100 "sparse rhs mismatch".
SparseLinearSolveResult sparse_solve(const SparseMatrix& a, const std::vector<Rational>& b,
                                     const SparseEliminationOptions& options);

// A tridiagonal square system (from 2 x 2) is solved by the Thomas algorithm
// and checked by a product ("tridiagonal Thomas O(n) fast path"); every other
// system is permuted by the ordering and eliminated, and the answer mapped
// back ("ordered sparse solve; ordering=..., pivot=..., rank=r, free=f,
// remapped=true"); a non-singular square one from kLuSolveRows rows on is
// factorised instead (the same text followed by ", factorised=LU").
// Error 100 "sparse rhs mismatch".
SparseSolveResult sparse_solve_ordered(const SparseMatrix& a, const std::vector<Rational>& b, ColumnOrdering ordering,
                                       const SparseEliminationOptions& options);

}  // namespace tovalix

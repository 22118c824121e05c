// Exact sparse LU factorisation P A = L U, its solve and level schedules of triangular matrices.
#pragma once

#include <cstddef>
#include <vector>

#include "base/rational.h"
#include "matrix/sparse_elimination.h"
#include "matrix/sparse_matrix.h"

namespace tovalix {

struct SparseLUResult {
    SparseMatrix L;  // unit lower (diagonal 1 after a complete factorisation)
    SparseMatrix U;  // row k: pivot row k from the pivot column on (not divided by the pivot)
    std::vector<std::size_t> row_permutation;  // row of A at position i
    std::size_t rank = 0;
    bool singular = false;  // stopped for want of a pivot, or A not square
    double pivot_ratio = 0;  // largest over smallest |pivot| as doubles; 0 when undefined
};

// Gaussian elimination choosing pivot rows by the rule. Never throws for a
// singular or non-square matrix: that is reported in the record.
SparseLUResult sparse_lu(const SparseMatrix& a, PivotRule rule);

// What one factorisation did: working entries at their most, entries created
// by row updates, pivot rows exchanged, multiply-subtract steps.
struct SparseLUCounters {
    std::size_t peak_nonzeros = 0;
    std::size_t fill_in_created = 0;
    std::size_t row_swaps = 0;
    std::size_t update_operations = 0;
};
// sparse_lu, counting into counters.
SparseLUResult sparse_lu_counted(const SparseMatrix& a, PivotRule rule, SparseLUCounters& counters);

// Solves A x = b with the factors; the empty vector for a singular
// factorisation or a b of the wrong length.
std::vector<Rational> sparse_lu_solve(const SparseLUResult& lu, const std::vector<Rational>& b);

// Groups of rows such that each row depends only on rows of earlier groups
// (lower: on columns left of the diagonal; upper: right of it). Entries in
// columns beyond the row count name no row and are ignored.
std::vector<std::vector<std::size_t>> sparse_triangular_levels(const SparseMatrix& a, bool lower);

}  // namespace tovalix

// SparseMatrix: the exact sparse matrix over the rationals (ordered row maps, a batch buffer and a CSR copy).
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "base/rational.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// One value written in batch mode.
struct SparseTriplet {
    Rational value;
    std::size_t column = 0;
    std::size_t row = 0;
};

// The entries of one row: column to non-zero value, ascending by column.
using SparseRow = std::map<std::size_t, Rational>;

// Exact sparse matrix. Until its first read it is in batch mode: every set()
// appends to a buffer (two writes to one position add up, a zero is recorded
// like any value), and the first read merges the buffer into the row maps
// (summing duplicates and dropping zero sums). Afterwards set() replaces and a
// zero erases. No stored value is ever zero and rows walk in ascending column
// order. A CSR copy is built on demand for matvec, to_dense and transpose.
//
// Even the const operations may merge the buffer and rebuild the CSR copy, so
// one matrix is used by one thread at a time.
class SparseMatrix {
public:
    SparseMatrix() = default;
    // Error 300 "sparse matrix too large" when rows or cols exceed
    // sparse_dimension_bound(): the row maps are allocated here.
    SparseMatrix(std::size_t rows, std::size_t cols);

    std::size_t rows() const noexcept { return rows_; }
    std::size_t cols() const noexcept { return cols_; }

    // Error 100 "sparse index out of range" outside the shape (nothing changes).
    void set(std::size_t row, std::size_t col, Rational value);
    // The value at (row, col), zero when none is stored; merges the buffer.
    // Error 100 "sparse index out of range".
    Rational get(std::size_t row, std::size_t col) const;
    // Row i's map (merging the buffer first); Error 100 "sparse row out of
    // range". The reference stays valid for the matrix's lifetime; change
    // entries only through set().
    const SparseRow& row(std::size_t i) const;
    // Stored entries after merging the buffer.
    std::size_t nnz() const;
    void flush_pending() const;
    void build_csr() const;
    bool in_batch_mode() const noexcept { return batch_mode_; }

    // A x; Error 100 "sparse matvec mismatch" when x.size() != cols.
    std::vector<Rational> matvec(const std::vector<Rational>& x) const;
    RationalMatrix to_dense() const;
    // Every entry of M, zeros included, written in batch mode (the zeros vanish at the first read).
    static SparseMatrix from_dense(const RationalMatrix& m);
    // The transpose, in batch mode.
    SparseMatrix transpose() const;
    // False on a length mismatch (no error).
    bool is_null_vector(const std::vector<Rational>& x) const;
    bool is_solution(const std::vector<Rational>& x, const std::vector<Rational>& b) const;

    // The CSR copy (valid after build_csr until the next set).
    const std::vector<Rational>& csr_values() const noexcept { return csr_values_; }
    const std::vector<std::size_t>& csr_col_indices() const noexcept { return csr_col_indices_; }
    const std::vector<std::size_t>& csr_row_ptr() const noexcept { return csr_row_ptr_; }
    bool csr_valid() const noexcept { return csr_valid_; }

    // Entry-wise equality of shape and stored entries (merges both buffers).
    friend bool operator==(const SparseMatrix& a, const SparseMatrix& b);

private:
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    mutable std::vector<SparseRow> row_maps_;
    mutable std::vector<Rational> csr_values_;
    mutable std::vector<std::size_t> csr_col_indices_;
    mutable std::vector<std::size_t> csr_row_ptr_;
    mutable bool csr_valid_ = false;
    mutable std::vector<SparseTriplet> pending_;
    mutable bool batch_mode_ = true;
};

// The largest row or column count a SparseMatrix accepts: TOVALIX_MAX_NODES
// (ResourceLimits::max_nodes, 10^6 by default), so that a size taken from a
// file or a request cannot allocate without bound.
std::size_t sparse_dimension_bound();

// Throws Error 300 "<what> too large" when count exceeds bound.
void require_sparse_size(std::size_t count, std::size_t bound, const char* what);

// Row lengths of the CSR copy are counted in parallel from this many rows on.
inline constexpr std::size_t kParallelCsrRows = 4096;

// The chunk count of the parallel row-length count: min(max(P, 1),
// ceil(rows / 1024)) for P processors online.
std::size_t csr_chunk_count(std::size_t rows, std::size_t processors);

}  // namespace tovalix

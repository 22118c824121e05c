// SparseMatrix: batch buffer merge, CSR copy, products and conversions.
#include "matrix/sparse_matrix.h"

#include <algorithm>
#include <future>
#include <string>
#include <unistd.h>

#include "base/error.h"
#include "base/resource_limits.h"
#include "base/thread_pool.h"

namespace tovalix {

std::size_t sparse_dimension_bound() { return ResourceLimits::global().max_nodes; }

void require_sparse_size(std::size_t count, std::size_t bound, const char* what) {
    if (count > bound)
        throw Error(ErrorCode::kResourceLimit, std::string(what) + " too large (" + std::to_string(count) +
                                                   " exceeds the limit " + std::to_string(bound) + ")");
}

std::size_t csr_chunk_count(std::size_t rows, std::size_t processors) {
    const std::size_t by_rows = (rows + 1023) / 1024;
    // Example: 5000 rows on 8 processors give min(8, 6023/1024 = 5) = 5 chunks. A processor count
    // of 0 is treated as 1.
    return std::min(std::max<std::size_t>(processors, 1), by_rows);
}

SparseMatrix::SparseMatrix(std::size_t rows, std::size_t cols) : rows_(rows), cols_(cols) {
    // Both bounds are checked before row_maps_ is sized, so an oversized shape throws without
    // allocating.
    require_sparse_size(rows, sparse_dimension_bound(), "sparse matrix row count");
    require_sparse_size(cols, sparse_dimension_bound(), "sparse matrix column count");
    row_maps_.resize(rows);
}

void SparseMatrix::set(std::size_t row, std::size_t col, Rational value) {
    // The range check comes before any change, so a failed call leaves the matrix as it was.
    if (row >= rows_ || col >= cols_) throw Error(ErrorCode::kInvalidArgument, "sparse index out of range");
    csr_valid_ = false;
    if (batch_mode_) {
        // In batch mode the value is queued, zeros included. Summing and dropping zeros happen in
        // flush_pending.
        pending_.push_back(SparseTriplet{std::move(value), col, row});
        return;
    }
    SparseRow& r = row_maps_[row];
    if (value.is_zero()) {
        // Outside batch mode a zero erases the entry, so no zero is ever stored.
        r.erase(col);
        return;
    }
    r.insert_or_assign(col, std::move(value));
}

void SparseMatrix::flush_pending() const {
    // After the first flush the matrix stays out of batch mode, and later calls return here.
    if (!batch_mode_) return;
    if (pending_.empty()) {
        batch_mode_ = false;
        csr_valid_ = false;
        return;
    }
    // A stable counting sort by row, then a sort by column within each row.
    std::vector<std::size_t> offsets(rows_ + 1, 0);
    // Counting sort by row: offsets[r + 1] first counts row r's triplets, then the prefix sum
    // turns offsets[r] into row r's start. Triplets in rows 2, 0, 2 over 3 rows give counts
    // [0,1,0,2] and starts [0,1,1,3].
    for (const SparseTriplet& t : pending_) ++offsets[t.row + 1];
    for (std::size_t i = 0; i < rows_; ++i) offsets[i + 1] += offsets[i];
    std::vector<std::size_t> cursor(offsets.begin(), offsets.end() - 1);
    std::vector<SparseTriplet> sorted(pending_.size());
    // Scattering in buffer order keeps each row's triplets in the order they were written.
    for (SparseTriplet& t : pending_) sorted[cursor[t.row]++] = std::move(t);
    pending_.clear();
    // Releases the buffer's memory once its contents have been moved.
    pending_.shrink_to_fit();
    for (std::size_t i = 0; i < rows_; ++i) {
        auto first = sorted.begin() + static_cast<std::ptrdiff_t>(offsets[i]);
        auto last = sorted.begin() + static_cast<std::ptrdiff_t>(offsets[i + 1]);
        if (last - first > 1)
            std::sort(first, last, [](const SparseTriplet& a, const SparseTriplet& b) { return a.column < b.column; });
        SparseRow& r = row_maps_[i];
        r.clear();
        auto hint = r.end();
        for (auto it = first; it != last;) {
            const std::size_t col = it->column;
            Rational acc = std::move(it->value);
            for (++it; it != last && it->column == col; ++it) acc += it->value;
            // Columns arrive ascending, so each insertion lands at the map's end through the hint.
            // Sums that cancel to zero are not stored.
            if (!acc.is_zero()) hint = r.emplace_hint(r.end(), col, std::move(acc));
        }
        (void)hint;
    }
    batch_mode_ = false;
    csr_valid_ = false;
}

Rational SparseMatrix::get(std::size_t row, std::size_t col) const {
    if (row >= rows_ || col >= cols_) throw Error(ErrorCode::kInvalidArgument, "sparse index out of range");
    // Every read merges the buffer first, and this is what ends batch mode.
    flush_pending();
    const SparseRow& r = row_maps_[row];
    auto it = r.find(col);
    return it == r.end() ? Rational() : it->second;
}

const SparseRow& SparseMatrix::row(std::size_t i) const {
    if (i >= rows_) throw Error(ErrorCode::kInvalidArgument, "sparse row out of range");
    flush_pending();
    return row_maps_[i];
}

std::size_t SparseMatrix::nnz() const {
    flush_pending();
    std::size_t n = 0;
    for (const SparseRow& r : row_maps_) n += r.size();
    return n;
}

void SparseMatrix::build_csr() const {
    // The flush comes before the validity test because a merge clears csr_valid_.
    flush_pending();
    if (csr_valid_) return;
    csr_values_.clear();
    csr_col_indices_.clear();
    csr_row_ptr_.assign(rows_ + 1, 0);
    // Only the row lengths are counted in parallel. Each task writes its own slice
    // csr_row_ptr_[begin+1 .. end], so no two tasks share an element.
    if (rows_ >= kParallelCsrRows) {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        const std::size_t chunks = csr_chunk_count(rows_, online > 0 ? static_cast<std::size_t>(online) : 1);
        ThreadPool& pool = ThreadPool::instance();
        pool.ensure_started();
        std::vector<std::future<void>> futures;
        futures.reserve(chunks);
        for (std::size_t e = 0; e < chunks; ++e) {
            const std::size_t begin = e * rows_ / chunks;
            // Chunk e covers rows e·rows/chunks up to (e+1)·rows/chunks, and the last chunk ends
            // at rows_ exactly.
            const std::size_t end = e + 1 == chunks ? rows_ : (e + 1) * rows_ / chunks;
            futures.push_back(pool.submit([this, begin, end] {
                for (std::size_t i = begin; i < end; ++i) csr_row_ptr_[i + 1] = row_maps_[i].size();
            }));
        }
        // Every future is waited on before the prefix sum, and get() rethrows an exception raised
        // in a task.
        for (auto& f : futures) f.get();
        for (std::size_t i = 1; i <= rows_; ++i) csr_row_ptr_[i] += csr_row_ptr_[i - 1];
    } else {
        for (std::size_t i = 0; i < rows_; ++i) csr_row_ptr_[i + 1] = csr_row_ptr_[i] + row_maps_[i].size();
    }
    const std::size_t n = csr_row_ptr_[rows_];
    csr_values_.reserve(n);
    csr_col_indices_.reserve(n);
    // Values are copied row by row in map order, so each row's columns are ascending in the CSR
    // arrays.
    for (const SparseRow& r : row_maps_)
        for (const auto& [c, v] : r) {
            csr_values_.push_back(v);
            csr_col_indices_.push_back(c);
        }
    csr_valid_ = true;
}

std::vector<Rational> SparseMatrix::matvec(const std::vector<Rational>& x) const {
    if (x.size() != cols_) throw Error(ErrorCode::kInvalidArgument, "sparse matvec mismatch");
    build_csr();
    std::vector<Rational> y(rows_);
    for (std::size_t i = 0; i < rows_; ++i) {
        Rational acc;
        for (std::size_t k = csr_row_ptr_[i]; k < csr_row_ptr_[i + 1]; ++k) {
            const Rational& xv = x[csr_col_indices_[k]];
            // Zero components of x are skipped.
            if (!xv.is_zero()) acc += csr_values_[k] * xv;
        }
        y[i] = std::move(acc);
    }
    return y;
}

RationalMatrix SparseMatrix::to_dense() const {
    RationalMatrix m(rows_, cols_, Rational(0));
    build_csr();
    for (std::size_t i = 0; i < rows_; ++i)
        for (std::size_t k = csr_row_ptr_[i]; k < csr_row_ptr_[i + 1]; ++k) m.at(i, csr_col_indices_[k]) = csr_values_[k];
    return m;
}

SparseMatrix SparseMatrix::from_dense(const RationalMatrix& m) {
    SparseMatrix s(m.rows(), m.cols());
    // s is new and in batch mode, so every set() appends to pending_. Reserving rows·cols avoids
    // regrowing the buffer, and the zero entries vanish at the first read.
    s.pending_.reserve(m.rows() * m.cols());
    for (std::size_t i = 0; i < m.rows(); ++i)
        for (std::size_t j = 0; j < m.cols(); ++j) s.set(i, j, m.at(i, j));
    return s;
}

SparseMatrix SparseMatrix::transpose() const {
    build_csr();
    SparseMatrix t(cols_, rows_);
    // t is new and in batch mode, so set() appends one triplet per stored entry.
    t.pending_.reserve(csr_values_.size());
    for (std::size_t i = 0; i < rows_; ++i)
        for (std::size_t k = csr_row_ptr_[i]; k < csr_row_ptr_[i + 1]; ++k) t.set(csr_col_indices_[k], i, csr_values_[k]);
    return t;
}

bool SparseMatrix::is_null_vector(const std::vector<Rational>& x) const {
    // The length is checked first because matvec throws on a mismatch.
    if (x.size() != cols_) return false;
    for (const Rational& v : matvec(x))
        if (!v.is_zero()) return false;
    return true;
}

bool SparseMatrix::is_solution(const std::vector<Rational>& x, const std::vector<Rational>& b) const {
    if (x.size() != cols_ || b.size() != rows_) return false;
    // Compares the rationals element by element, exactly.
    return matvec(x) == b;
}

bool operator==(const SparseMatrix& a, const SparseMatrix& b) {
    if (a.rows_ != b.rows_ || a.cols_ != b.cols_) return false;
    // Both matrices are merged first so that their row maps hold every written value before the
    // comparison.
    a.flush_pending();
    b.flush_pending();
    return a.row_maps_ == b.row_maps_;
}

}  // namespace tovalix

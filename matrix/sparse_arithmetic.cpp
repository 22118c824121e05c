// Exact sums, differences and products of sparse matrices through get and set.
#include "matrix/sparse_arithmetic.h"

#include <utility>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

SparseMatrix sparse_add(const SparseMatrix& a, const SparseMatrix& b) {
    if (a.rows() != b.rows() || a.cols() != b.cols()) throw Error(ErrorCode::kDomainError, "sparse dimension mismatch");
    // Starts from a copy of a, so only b's stored entries need visiting, each folded in through
    // get and set.
    SparseMatrix s = a;
    for (std::size_t i = 0; i < b.rows(); ++i)
        for (const auto& [c, v] : b.row(i)) s.set(i, c, s.get(i, c) + v);
    return s;
}

SparseMatrix sparse_subtract(const SparseMatrix& a, const SparseMatrix& b) {
    if (a.rows() != b.rows() || a.cols() != b.cols()) throw Error(ErrorCode::kDomainError, "sparse dimension mismatch");
    SparseMatrix s = a;
    for (std::size_t i = 0; i < b.rows(); ++i)
        for (const auto& [c, v] : b.row(i)) s.set(i, c, s.get(i, c) - v);
    return s;
}

SparseMatrix sparse_multiply(const SparseMatrix& a, const SparseMatrix& b) {
    if (a.cols() != b.rows()) throw Error(ErrorCode::kDomainError, "sparse multiply mismatch");
    SparseMatrix s(a.rows(), b.cols());
    // B's rows as plain lists, so that the innermost loop walks vectors.
    std::vector<std::vector<std::pair<std::size_t, Rational>>> brows(b.rows());
    // Copies every row of b once up front, instead of reading it again for each matching entry of
    // a.
    for (std::size_t k = 0; k < b.rows(); ++k) brows[k].assign(b.row(k).begin(), b.row(k).end());
    for (std::size_t i = 0; i < a.rows(); ++i) {
        for (const auto& [k, av] : a.row(i)) {
            // The deadline is polled once for each stored entry of a, before that entry is
            // multiplied across the matching row of b.
            check_wall_clock_limit();
            // Each stored a(i, k) adds av times every stored b(k, j) into s(i, j), so only pairs
            // of stored entries ever produce a term.
            for (const auto& [j, bv] : brows[k]) s.set(i, j, s.get(i, j) + av * bv);
        }
    }
    return s;
}

}  // namespace tovalix

// The integer Smith form by alternating row and column Euclidean steps.
#include "matrix/integer_smith_form.h"

#include <utility>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

using IntegerMatrixRows = std::vector<std::vector<mpz_class>>;

void swap_smith_columns(IntegerMatrixRows& A, std::size_t a, std::size_t b) {
    for (auto& row : A) std::swap(row[a], row[b]);
}

// Clears row t and column t apart from A[t][t], which then divides every
// entry of the trailing block. Each swap puts a non-zero remainder, smaller
// than the pivot, in the pivot place, so the loop ends.
void clear_smith_pivot(IntegerMatrixRows& A, std::size_t t) {
    const std::size_t m = A.size(), n = A[0].size();
    mpz_class q;
    for (;;) {
        check_wall_clock_limit();
        bool restart = false;
        for (std::size_t i = t + 1; i < m && !restart; ++i) {
            if (A[i][t] == 0) continue;
            mpz_tdiv_q(q.get_mpz_t(), A[i][t].get_mpz_t(), A[t][t].get_mpz_t());
            for (std::size_t j = t; j < n; ++j) mpz_submul(A[i][j].get_mpz_t(), q.get_mpz_t(), A[t][j].get_mpz_t());
            if (A[i][t] != 0) {
                std::swap(A[i], A[t]);
                restart = true;
            }
        }
        if (restart) continue;
        for (std::size_t j = t + 1; j < n && !restart; ++j) {
            if (A[t][j] == 0) continue;
            mpz_tdiv_q(q.get_mpz_t(), A[t][j].get_mpz_t(), A[t][t].get_mpz_t());
            for (std::size_t i = t; i < m; ++i) mpz_submul(A[i][j].get_mpz_t(), q.get_mpz_t(), A[i][t].get_mpz_t());
            if (A[t][j] != 0) {
                swap_smith_columns(A, t, j);
                restart = true;
            }
        }
        if (restart) continue;
        // The pivot must divide the whole trailing block; a row holding an
        // entry it does not divide is added to row t, and the next round
        // leaves a smaller pivot (the gcd).
        for (std::size_t i = t + 1; i < m && !restart; ++i) {
            for (std::size_t j = t + 1; j < n; ++j) {
                if (!mpz_divisible_p(A[i][j].get_mpz_t(), A[t][t].get_mpz_t())) {
                    for (std::size_t c = t; c < n; ++c) A[t][c] += A[i][c];
                    restart = true;
                    break;
                }
            }
        }
        if (!restart) return;
    }
}

}  // namespace

std::vector<mpz_class> smith_normal_form(IntegerMatrixRows& A) {
    const std::size_t m = A.size();
    const std::size_t n = m == 0 ? 0 : A[0].size();
    for (const auto& row : A) {
        if (row.size() != n) throw Error(ErrorCode::kDimensionMismatch, "smith_normal_form: rows of unequal length");
    }
    std::vector<mpz_class> invariants;
    std::size_t rank = 0;
    for (std::size_t t = 0; t < m && t < n; ++t) {
        // The non-zero entry of least size in the trailing block as pivot
        // keeps the entries small.
        std::size_t pi = m, pj = n;
        for (std::size_t i = t; i < m; ++i) {
            for (std::size_t j = t; j < n; ++j) {
                if (A[i][j] != 0 && (pi == m || mpz_cmpabs(A[i][j].get_mpz_t(), A[pi][pj].get_mpz_t()) < 0)) {
                    pi = i;
                    pj = j;
                }
            }
        }
        if (pi == m) break;
        std::swap(A[t], A[pi]);
        if (pj != t) swap_smith_columns(A, t, pj);
        clear_smith_pivot(A, t);
        if (A[t][t] < 0) A[t][t] = -A[t][t];
        ++rank;
        if (A[t][t] != 1) invariants.push_back(A[t][t]);
    }
    invariants.insert(invariants.end(), m - rank, mpz_class(0));
    return invariants;
}

}  // namespace tovalix

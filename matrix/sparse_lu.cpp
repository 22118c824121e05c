// Exact sparse LU factorisation on sorted working rows, triangular solves and level schedules.
#include "matrix/sparse_lu.h"

#include <algorithm>
#include <cmath>

#include "base/deadline.h"

namespace tovalix {

SparseLUResult sparse_lu(const SparseMatrix& a, PivotRule rule) {
    // The counters are filled and then discarded.
    SparseLUCounters ignored;
    return sparse_lu_counted(a, rule, ignored);
}

SparseLUResult sparse_lu_counted(const SparseMatrix& a, PivotRule rule, SparseLUCounters& counters) {
    SparseLUResult res;
    // A non-square matrix returns at once as singular, with rank 0 and empty factors.
    if (a.rows() != a.cols()) {
        res.singular = true;
        return res;
    }
    const std::size_t n = a.rows();
    std::vector<SparseWorkRow> rows(n);
    std::vector<std::size_t> counts(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const SparseRow& r = a.row(i);
        rows[i].reserve(3 * r.size());
        for (const auto& [c, v] : r) {
            rows[i].emplace_back(c, v);
            ++counts[c];
        }
        counters.peak_nonzeros += r.size();
    }
    // The multipliers of each working row, travelling with it on exchanges.
    std::vector<std::vector<std::pair<std::size_t, Rational>>> mult(n);
    res.L = SparseMatrix(n, n);
    res.U = SparseMatrix(n, n);
    res.row_permutation.resize(n);
    for (std::size_t i = 0; i < n; ++i) res.row_permutation[i] = i;
    // Entries of the working rows plus the multipliers and pivot rows moved out.
    std::size_t entries = counters.peak_nonzeros;
    bool complete = true;
    for (std::size_t k = 0; k < n; ++k) {
        check_wall_clock_limit_now();
        // The pivot must come from column k, searched over rows k onward. No column is skipped, so
        // a missing pivot ends the factorisation as singular.
        const std::size_t p = select_pivot_row(rows, k, k, rule, counts);
        if (p == n) {
            complete = false;
            break;
        }
        if (p != k) {
            rows[p].swap(rows[k]);
            // The permutation entry and the multipliers move with the working row, so row i of L
            // and row_permutation[i] always describe the same row of A.
            std::swap(res.row_permutation[p], res.row_permutation[k]);
            mult[p].swap(mult[k]);
            ++counters.row_swaps;
        }
        const Rational pivot = *work_row_find(rows[k], k);
        ++res.rank;
        // U keeps the pivot row undivided, so its diagonal holds the pivot itself.
        for (const auto& [c, v] : rows[k]) res.U.set(k, c, v);
        for (std::size_t r = k + 1; r < n; ++r) {
            const Rational* e = work_row_find(rows[r], k);
            if (!e) continue;
            check_wall_clock_limit();
            // f = entry / pivot makes column k of row r cancel exactly in the subtraction.
            Rational f = *e / pivot;
            // count_from is k + 1 because later pivot searches read only columns beyond k, so the
            // counts of finished columns are left alone.
            counters.fill_in_created += work_row_subtract(rows[r], f, rows[k], counts, k + 1, entries);
            counters.update_operations += rows[k].size();
            mult[r].emplace_back(k, std::move(f));
            // The subtraction lowered entries by one for the cancelled entry, and the stored
            // multiplier adds it back.
            ++entries;  // the multiplier replaces the cancelled entry
            counters.peak_nonzeros = std::max(counters.peak_nonzeros, entries);
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        for (auto& [c, f] : mult[i]) res.L.set(i, c, std::move(f));
    if (!complete) {
        res.singular = true;
        res.pivot_ratio = 0;
        return res;
    }
    for (std::size_t i = 0; i < n; ++i) res.L.set(i, i, Rational(1));
    res.singular = false;
    double max = 0, min = 1e300;
    for (std::size_t j = 0; j < std::min(res.rank, n); ++j) {
        const Rational u = res.U.get(j, j);
        double d = 0;
        // Pivots that do not convert to double are left out of the ratio.
        if (!u.is_zero() && u.try_to_double(d)) {
            d = std::fabs(d);
            max = std::max(max, d);
            if (d < min && d > 0) min = d;
        }
    }
    // Pivots 2 and -8 give 8/2 = 4. If no pivot converted, min keeps its start value and the ratio
    // is 0.
    res.pivot_ratio = (min > 0 && min < 1e300) ? max / min : 0;
    return res;
}

std::vector<Rational> sparse_lu_solve(const SparseLUResult& lu, const std::vector<Rational>& b) {
    const std::size_t n = lu.L.rows();
    if (b.size() != n || lu.singular || lu.row_permutation.size() != n) return {};
    std::vector<Rational> z(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Forward solve L z = P b: position i takes b from row_permutation[i], the row of A now at
        // position i.
        Rational acc = b[lu.row_permutation[i]];
        for (const auto& [c, v] : lu.L.row(i)) {
            // Entries are ascending by column, so stopping at the diagonal skips the stored unit
            // entry.
            if (c >= i) break;
            if (!z[c].is_zero()) acc -= v * z[c];
        }
        z[i] = std::move(acc);
    }
    std::vector<Rational> x(n);
    // f-- > 0 runs f from n - 1 down to 0 without wrapping the unsigned counter.
    for (std::size_t f = n; f-- > 0;) {
        Rational acc = std::move(z[f]);
        const Rational* diag = nullptr;
        const SparseRow& row = lu.U.row(f);
        // lower_bound starts at the diagonal and skips entries left of it.
        for (auto it = row.lower_bound(f); it != row.end(); ++it) {
            if (it->first == f) {
                diag = &it->second;
                continue;
            }
            if (!x[it->first].is_zero()) acc -= it->second * x[it->first];
        }
        // Computes x[f] = (z[f] - sum of U[f][c]·x[c] over c > f) / U[f][f].
        x[f] = diag && !diag->is_zero() ? acc / *diag : Rational();
    }
    return x;
}

std::vector<std::vector<std::size_t>> sparse_triangular_levels(const SparseMatrix& a, bool lower) {
    const std::size_t n = a.rows();
    std::vector<std::size_t> in_degree(n, 0);
    std::vector<std::vector<std::size_t>> successors(n);
    for (std::size_t r = 0; r < n; ++r)
        for (const auto& [c, v] : a.row(r)) {
            // Zero values and columns at or beyond n name no row, so they are skipped.
            if (v.is_zero() || c >= n) continue;
            // For lower, row r waits on each row c < r it references, and successors[c] records r
            // so that finishing c can release it.
            if ((lower && c < r) || (!lower && c > r)) {
                ++in_degree[r];
                successors[c].push_back(r);
            }
        }
    std::vector<std::vector<std::size_t>> levels;
    std::vector<std::size_t> current;
    for (std::size_t r = 0; r < n; ++r)
        if (in_degree[r] == 0) current.push_back(r);
    // Each round releases the rows whose last dependency lay in the previous level. Example: lower
    // entries at (1,0) and (2,1) give the levels {0}, {1}, {2}.
    while (!current.empty()) {
        std::vector<std::size_t> next;
        for (std::size_t r : current)
            for (std::size_t s : successors[r])
                if (--in_degree[s] == 0) next.push_back(s);
        levels.push_back(std::move(current));
        current = std::move(next);
    }
    return levels;
}

}  // namespace tovalix

// Exact sparse Gauss-Jordan elimination on sorted working rows.
#include "matrix/sparse_elimination.h"

#include <algorithm>
#include <limits>

#include "base/deadline.h"

namespace tovalix {

const char* pivot_rule_name(PivotRule rule) {
    switch (rule) {
        case kFirstNonzero: return "FirstNonzero";
        case kLargestMagnitude: return "LargestMagnitude";
        case kMinimumRowDegree: return "MinimumRowDegree";
        case kMarkowitz: return "Markowitz";
        default: return "Unknown";
    }
}

// Binary search on the column-sorted row, so a lookup costs O(log k) for a row of k stored
// entries.
const Rational* work_row_find(const SparseWorkRow& row, std::size_t column) {
    auto it = std::lower_bound(row.begin(), row.end(), column,
                               [](const std::pair<std::size_t, Rational>& e, std::size_t c) { return e.first < c; });
    return it != row.end() && it->first == column ? &it->second : nullptr;
}

namespace {

// |a| <=> |b| exactly: cross-multiplied numerators and denominators, so
// entries of any size compare (a conversion to double overflows past 1020 bits).
int compare_magnitude(const Rational& a, const Rational& b) {
    mpz_class l = a.numerator() * b.denominator();
    mpz_class r = b.numerator() * a.denominator();
    // Comparing |na·db| with |nb·da| decides |a| against |b| whatever the signs: for 3/4 and -2/3
    // it compares 9 with 8 and returns a positive value.
    return mpz_cmpabs(l.get_mpz_t(), r.get_mpz_t());
}

}  // namespace

std::size_t select_pivot_row(const std::vector<SparseWorkRow>& rows, std::size_t start_row, std::size_t column,
                             PivotRule rule, const std::vector<std::size_t>& column_counts) {
    const std::size_t none = rows.size();
    std::size_t best = none;
    std::size_t best_cost = std::numeric_limits<std::size_t>::max();
    const Rational* best_value = nullptr;
    for (std::size_t i = start_row; i < rows.size(); ++i) {
        const Rational* v = work_row_find(rows[i], column);
        if (!v) continue;
        if (rule == kFirstNonzero) return i;
        if (rule == kLargestMagnitude) {
            // The strict comparison keeps the earliest row among equal magnitudes.
            if (!best_value || compare_magnitude(*v, *best_value) > 0) {
                best = i;
                best_value = v;
            }
            continue;
        }
        // Minimum-row-degree cost, which is also used for any rule code not handled above: the
        // row's stored entry count.
        std::size_t cost = rows[i].size();
        if (rule == kMarkowitz) {
            const std::size_t cc = column_counts[column];
            // Markowitz cost: a row of 4 entries in a column held by 3 rows costs (4-1)(3-1) = 6.
            // The zero guard keeps cc - 1 from wrapping when the count is zero.
            cost = cc == 0 ? 0 : (rows[i].size() - 1) * (cc - 1);
        }
        if (cost < best_cost) {
            best_cost = cost;
            best = i;
        }
    }
    return best;
}

std::size_t work_row_subtract(SparseWorkRow& row, const Rational& f, const SparseWorkRow& pivot_row,
                              std::vector<std::size_t>& column_counts, std::size_t count_from,
                              std::size_t& entry_count) {
    // A merge into a fresh vector: one pass over both rows, no shifting.
    SparseWorkRow out;
    out.reserve(std::max(row.capacity(), row.size() + pivot_row.size()));
    std::size_t created = 0;
    auto it = row.begin();
    // A single merge over both sorted rows. Example: row {(0,2),(2,1)}, pivot {(0,1),(1,3)}, f =
    // 2: column 0 cancels, column 1 gains -6 and column 2 is copied. The result is {(1,-6),(2,1)},
    // with one entry created and entry_count unchanged.
    for (const auto& [c, u] : pivot_row) {
        while (it != row.end() && it->first < c) out.push_back(std::move(*it++));
        if (it != row.end() && it->first == c) {
            it->second -= f * u;
            // Cancelled entries are dropped, which keeps the row free of zeros.
            if (it->second.is_zero()) {
                if (c >= count_from) --column_counts[c];
                --entry_count;
            } else {
                out.push_back(std::move(*it));
            }
            ++it;
        } else {
            Rational w = -(f * u);
            if (!w.is_zero()) {
                out.emplace_back(c, std::move(w));
                if (c >= count_from) ++column_counts[c];
                ++entry_count;
                ++created;
            }
        }
    }
    while (it != row.end()) out.push_back(std::move(*it++));
    row.swap(out);
    return created;
}

SparseRrefResult sparse_rref(const SparseMatrix& a, const SparseEliminationOptions& options) {
    const std::size_t m = a.rows(), n = a.cols();
    SparseRrefResult res;
    std::vector<SparseWorkRow> rows(m);
    std::vector<std::size_t> counts(n, 0);
    std::size_t entries = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const SparseRow& r = a.row(i);
        rows[i].reserve(3 * r.size());
        for (const auto& [c, v] : r) {
            rows[i].emplace_back(c, v);
            ++counts[c];
        }
        entries += r.size();
    }
    res.initial_nonzeros = res.peak_nonzeros = entries;
    std::size_t r = 0;
    for (std::size_t col = 0; col < n && r < m; ++col) {
        check_wall_clock_limit_now();
        const std::size_t p = select_pivot_row(rows, r, col, options.pivot, counts);
        // No row from r down holds this column, so it is a free column and r stays where it is.
        if (p == m) continue;
        if (p != r) {
            rows[p].swap(rows[r]);
            ++res.row_swaps;
        }
        // The chosen row holds an entry in col, so the lookup succeeds. The value is copied
        // because the division below overwrites the stored entry.
        const Rational v = *work_row_find(rows[r], col);
        if (!v.is_one())
            for (auto& e : rows[r]) e.second /= v;
        // The reference stays valid through the loop because only rows other than r are rewritten.
        const SparseWorkRow& prow = rows[r];
        // Rows above r are cleared as well as those below, which yields the reduced form and not
        // just an echelon form.
        for (std::size_t k = 0; k < m; ++k) {
            if (k == r) continue;
            const Rational* fk = work_row_find(rows[k], col);
            if (!fk) continue;
            check_wall_clock_limit();
            // Copied because work_row_subtract rebuilds rows[k], and fk points into that row's old
            // storage.
            const Rational f = *fk;
            const std::size_t created = work_row_subtract(rows[k], f, prow, counts, 0, entries);
            if (options.count_fill) res.fill_in_created += created;
            res.update_operations += prow.size();
            res.peak_nonzeros = std::max(res.peak_nonzeros, entries);
        }
        res.pivot_columns.push_back(col);
        ++r;
    }
    // The result is written in batch mode, moving the values out of the working rows, which are
    // not read again.
    res.reduced = SparseMatrix(m, n);
    for (std::size_t i = 0; i < m; ++i)
        for (auto& [c, v] : rows[i]) res.reduced.set(i, c, std::move(v));
    res.rank = res.pivot_columns.size();
    res.final_nonzeros = entries;
    return res;
}

}  // namespace tovalix

/*
 * Eliminates columns of an integer matrix one at a time, each through a pivot entry of +1 or -1,
 * so that only a smaller remainder is left for a full Hermite form. The input is copied into a
 * working matrix, and an identity transform records each row as a combination of the input rows.
 * Per-row and per-column counts of non-zero entries are kept up to date and used to rank candidate
 * pivots. Each round picks the cheapest unit entry among rows and columns still active, clears its
 * column in every other active row, and then retires that row and column. What stays active at the
 * end becomes the remainder.
 */
#include "matrix/integer_pivot_elimination.h"

#include <limits>
#include <string>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

UnitPivotElimination eliminate_unit_pivots(const std::vector<std::vector<mpz_class>>& rows, std::size_t k) {
    const std::size_t m = rows.size();
    for (const auto& r : rows) {
        if (r.size() != k) {
            throw Error(ErrorCode::kDimensionMismatch, "eliminate_unit_pivots: a row of " + std::to_string(r.size()) +
                                                           " entries in a matrix of " + std::to_string(k) +
                                                           " columns");
        }
    }
    std::vector<std::vector<mpz_class>> a(m);
    for (std::size_t i = 0; i < m; ++i) {
        a[i].resize(k);
        for (std::size_t j = 0; j < k; ++j) {
            // Only non-zero entries are assigned, so zeros stay default-constructed and cost no
            // allocation.
            if (rows[i][j] != 0) a[i][j] = rows[i][j];
        }
    }
    // Default-constructed entries (not copies of a zero) cost no allocation:
    // the m x m transform is mostly zeros.
    std::vector<std::vector<mpz_class>> combination(m);
    for (std::size_t i = 0; i < m; ++i) {
        combination[i].resize(m);
        combination[i][i] = 1;
    }
    // row_count spans every column, but an active row is zero in every retired column, so in
    // effect it counts active columns. column_count counts only active rows, because a pivot row's
    // entries are removed from it when the row retires.
    std::vector<bool> row_active(m, true), column_active(k, true);
    std::vector<std::size_t> row_count(m, 0), column_count(k, 0);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
            if (a[i][j] != 0) {
                ++row_count[i];
                ++column_count[j];
            }
        }
    }
    UnitPivotElimination out;
    for (;;) {
        // The poll is weighted by m * k, about the work of one round's scan and update.
        check_wall_clock_limit(m * k);
        std::size_t best_row = m, best_column = k;
        std::size_t best_cost = std::numeric_limits<std::size_t>::max();
        for (std::size_t i = 0; i < m; ++i) {
            if (!row_active[i]) continue;
            for (std::size_t j = 0; j < k; ++j) {
                if (!column_active[j] || a[i][j] == 0) continue;
                if (a[i][j] != 1 && a[i][j] != -1) continue;
                // Markowitz cost: the most fill-in this pivot can cause. A row with 3 entries and
                // a column with 4 gives 2 * 3 = 6. The entry is non-zero, so neither count is 0
                // and nothing underflows. The strict < keeps the first candidate in scan order
                // when costs tie.
                const std::size_t cost = (row_count[i] - 1) * (column_count[j] - 1);
                if (cost < best_cost) {
                    best_cost = cost;
                    best_row = i;
                    best_column = j;
                }
            }
        }
        // No active row has a unit entry in an active column, so elimination stops.
        if (best_row == m) break;
        const std::size_t r = best_row, c = best_column;
        const bool negative = a[r][c] < 0;
        for (std::size_t i = 0; i < m; ++i) {
            if (!row_active[i] || i == r || a[i][c] == 0) continue;
            // row_i -= (a_ic / a_rc) row_r, with a_rc = +-1
            const mpz_class t = negative ? mpz_class(-a[i][c]) : a[i][c];
            for (std::size_t j = 0; j < k; ++j) {
                // A zero in the pivot row leaves the entry of row i unchanged, so it is skipped.
                if (a[r][j] == 0) continue;
                const bool was = a[i][j] != 0;
                a[i][j] -= t * a[r][j];
                const bool now = a[i][j] != 0;
                // Counts change only when an entry moves between zero and non-zero.
                if (was != now) {
                    if (now) {
                        ++row_count[i];
                        ++column_count[j];
                    } else {
                        --row_count[i];
                        --column_count[j];
                    }
                }
            }
            for (std::size_t j = 0; j < m; ++j) {
                // The same step is applied to the combinations, so row i stays equal to its
                // combination of the input rows.
                if (combination[r][j] != 0) combination[i][j] -= t * combination[r][j];
            }
        }
        row_active[r] = false;
        column_active[c] = false;
        // row_count[r] is left stale; it is never read again because row r is now inactive.
        for (std::size_t j = 0; j < k; ++j) {
            if (a[r][j] != 0) --column_count[j];
        }
        // Moving is allowed: later rounds skip inactive rows, so combination[r] is never read
        // again.
        out.pivot_combinations.push_back(std::move(combination[r]));
        out.pivot_columns.push_back(c);
    }
    for (std::size_t j = 0; j < k; ++j) {
        if (column_active[j]) out.remaining_columns.push_back(j);
    }
    for (std::size_t i = 0; i < m; ++i) {
        if (!row_active[i]) continue;
        std::vector<mpz_class> row;
        row.reserve(out.remaining_columns.size());
        for (const std::size_t j : out.remaining_columns) row.push_back(a[i][j]);
        out.remainder.push_back(std::move(row));
        out.remainder_combinations.push_back(std::move(combination[i]));
    }
    return out;
}

}  // namespace tovalix

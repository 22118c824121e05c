// Exact sparse Gauss-Jordan elimination with four pivot rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "matrix/sparse_matrix.h"

namespace tovalix {

// How a pivot row is chosen among the candidate rows of a column.
using PivotRule = uint8_t;
inline constexpr PivotRule kFirstNonzero = 0;      // the first candidate row
inline constexpr PivotRule kLargestMagnitude = 1;  // the largest absolute value (exact comparison)
inline constexpr PivotRule kMinimumRowDegree = 2;  // the fewest stored entries (also every unknown code)
inline constexpr PivotRule kMarkowitz = 3;         // the least (row entries - 1)(column count - 1)

// "FirstNonzero", "LargestMagnitude", "MinimumRowDegree", "Markowitz", "Unknown".
const char* pivot_rule_name(PivotRule rule);

struct SparseEliminationOptions {
    PivotRule pivot = kFirstNonzero;
    bool count_fill = false;  // count the entries row updates create in fill_in_created
};

// What an elimination cost; the solvers built on it hand the same counts on.
struct SparseEliminationCounts {
    std::size_t initial_nonzeros = 0;
    std::size_t final_nonzeros = 0;
    std::size_t peak_nonzeros = 0;  // largest entry count after any row update
    std::size_t fill_in_created = 0;
    std::size_t row_swaps = 0;
    std::size_t update_operations = 0;  // multiply-subtract steps
};

struct SparseRrefResult : SparseEliminationCounts {
    SparseMatrix reduced;                    // same shape as the input, in batch mode
    std::vector<std::size_t> pivot_columns;  // of pivot rows 0, 1, ..., ascending
    std::size_t rank = 0;
};

// A working row: non-zero entries ascending by column.
using SparseWorkRow = std::vector<std::pair<std::size_t, Rational>>;

// The value of the row at the column, or nullptr.
const Rational* work_row_find(const SparseWorkRow& row, std::size_t column);

// The candidate rows are start_row, start_row + 1, ... holding an entry in the
// column; returns the chosen one, or rows.size() when there is none. Ties keep
// the earliest row. column_counts[c] counts the rows holding an entry in c.
std::size_t select_pivot_row(const std::vector<SparseWorkRow>& rows, std::size_t start_row, std::size_t column,
                             PivotRule rule, const std::vector<std::size_t>& column_counts);

// row -= f * pivot_row over the pivot row's entries, keeping the row sorted and
// without zeros; column_counts and the entry count follow every insertion and
// erasure (columns below count_from are left alone). Returns the entries created.
std::size_t work_row_subtract(SparseWorkRow& row, const Rational& f, const SparseWorkRow& pivot_row,
                              std::vector<std::size_t>& column_counts, std::size_t count_from,
                              std::size_t& entry_count);

// The reduced row echelon form of A by Gauss-Jordan elimination; it equals the
// dense rref of A under every rule (the reduced form is unique). Honours the
// wall-clock limit (Error 304).
SparseRrefResult sparse_rref(const SparseMatrix& a, const SparseEliminationOptions& options);

}  // namespace tovalix

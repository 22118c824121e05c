// Elimination of an integer relation matrix by its pivots +-1: the cheap
// first stage before a Hermite form, which then sees only the small dense
// remainder. Relations among prime ideals (a few small entries per row) lose
// most of their columns this way.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <vector>

namespace tovalix {

struct UnitPivotElimination {
    // The rows used as pivots, in the order used, each as a combination of
    // the input rows (a coefficient per input row), with its pivot column,
    // where it has the entry +-1 and the rows after it have 0.
    std::vector<std::vector<mpz_class>> pivot_combinations;
    std::vector<std::size_t> pivot_columns;
    // The columns left, ascending, and the rows left restricted to them, each
    // also as a combination of the input rows. The rows left vanish on every
    // pivot column.
    std::vector<std::size_t> remaining_columns;
    std::vector<std::vector<mpz_class>> remainder;
    std::vector<std::vector<mpz_class>> remainder_combinations;
};

// Eliminates the columns of the m x k integer matrix `rows` one at a time,
// each by a row with entry +-1 in it, chosen to keep the fill-in small
// (least (row entries - 1)(column entries - 1)), until no column has such an
// entry. The pivot and remainder combinations together are a unimodular
// transform of the input rows, so Z^k / (row lattice) is Z^k' / (row lattice
// of the remainder), and the integer vectors x with x A = 0 are exactly the
// combinations sum y_i remainder_combinations[i] with y the left kernel of
// the remainder. Error 102 when a row is not k entries long. Polls the
// thread's wall-clock deadline.
UnitPivotElimination eliminate_unit_pivots(const std::vector<std::vector<mpz_class>>& rows, std::size_t k);

}  // namespace tovalix

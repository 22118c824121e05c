// Exact solution set of a rational linear system A x = b.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "matrix/rational_matrix.h"

namespace tovalix {

struct LinearSolveResult {
    int status = 0;  // 0 one solution, 1 inconsistent, 2 free variables
    std::size_t rank = 0;  // rank of A; for status 1 the rank of [A | b]
    std::vector<std::size_t> pivot_columns;
    std::vector<std::size_t> free_columns;
    std::vector<Rational> particular;           // free variables 0
    std::vector<std::vector<Rational>> nullspace;  // one kernel vector per free column
};

// Reads the solution set of a consistent system in n unknowns off the reduced
// row echelon form of (A | b) into res (a result with pivot_columns,
// free_columns, particular and nullspace): echelon_pivots are the pivot
// columns of the reduced rows in order, entry(i, j) an entry of the reduced
// form. A pivot in column n (that of b) is passed over.
template <class Result, class Entry>
void read_echelon_solution(Result& res, const std::vector<std::size_t>& echelon_pivots, std::size_t n,
                           Entry&& entry) {
    std::vector<bool> pivot(n, false);
    for (std::size_t c : echelon_pivots)
        if (c < n) {
            res.pivot_columns.push_back(c);
            pivot[c] = true;
        }
    for (std::size_t c = 0; c < n; ++c)
        if (!pivot[c]) res.free_columns.push_back(c);
    res.particular.assign(n, Rational(0));
    for (std::size_t k = 0; k < res.pivot_columns.size(); ++k) res.particular[res.pivot_columns[k]] = entry(k, n);
    for (std::size_t f : res.free_columns) {
        std::vector<Rational> v(n, Rational(0));
        v[f] = Rational(1);
        for (std::size_t k = 0; k < res.pivot_columns.size(); ++k) v[res.pivot_columns[k]] = -entry(k, f);
        res.nullspace.push_back(std::move(v));
    }
}

// The whole solution set of A x = b. Square systems from 8 x 8 on try
// solve_nonsingular_dixon first (the same record for a non-singular A);
// everything else, and what that declines, goes to the Gauss-Jordan variant.
// Error 100 "rhs dimension mismatch" when b.size() != a.rows().
LinearSolveResult solve_rational_system(const RationalMatrix& a, const std::vector<Rational>& b);

// The same by the reduced row echelon form of (A | b).
LinearSolveResult solve_rational_system_gauss_jordan(const RationalMatrix& a, const std::vector<Rational>& b);

}  // namespace tovalix

// Exact solution set of A x = b from the reduced row echelon form of [A | b].
#include "matrix/linear_solve.h"

#include <optional>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/dixon_solve.h"

namespace tovalix {

namespace {

// From this size on a square system first tries p-adic lifting: Gauss-Jordan
// over the rationals pays for the growth of every intermediate entry, lifting
// only for the size of the answer.
constexpr std::size_t kDixonMinimumSize = 8;

}  // namespace

LinearSolveResult solve_rational_system(const RationalMatrix& a, const std::vector<Rational>& b) {
    if (b.size() != a.rows()) throw Error(ErrorCode::kInvalidArgument, "rhs dimension mismatch");
    if (a.rows() == a.cols() && a.rows() >= kDixonMinimumSize) {
        if (std::optional<std::vector<Rational>> x = solve_nonsingular_dixon(a, b)) {
            LinearSolveResult res;
            res.rank = a.cols();
            for (std::size_t c = 0; c < a.cols(); ++c) res.pivot_columns.push_back(c);
            res.particular = std::move(*x);
            return res;
        }
    }
    return solve_rational_system_gauss_jordan(a, b);
}

LinearSolveResult solve_rational_system_gauss_jordan(const RationalMatrix& a, const std::vector<Rational>& b) {
    if (b.size() != a.rows()) throw Error(ErrorCode::kInvalidArgument, "rhs dimension mismatch");
    const std::size_t rows = a.rows(), cols = a.cols();
    RationalMatrix m(rows, cols + 1);
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < cols; ++j) m.at(i, j) = a.at(i, j);
        m.at(i, cols) = b[i];
    }
    const RrefResult r = rref(m);
    const RationalMatrix& R = r.reduced;
    LinearSolveResult res;
    for (std::size_t i = 0; i < rows; ++i) {
        bool zero = true;
        for (std::size_t j = 0; j < cols && zero; ++j) zero = R.at(i, j).is_zero();
        if (zero && !R.at(i, cols).is_zero()) {
            res.status = 1;
            res.rank = r.rank;
            return res;
        }
    }
    read_echelon_solution(res, r.pivot_columns, cols,
                          [&](std::size_t i, std::size_t j) -> const Rational& { return R.at(i, j); });
    res.status = res.free_columns.empty() ? 0 : 2;
    res.rank = res.pivot_columns.size();
    return res;
}

}  // namespace tovalix

// PolyMatrix and its elementary operations.
#include "matrix/poly_matrix.h"

#include <algorithm>

#include "base/error.h"
#include "matrix/rational_matrix.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

// The initialiser list runs in member declaration order, so entries_ is filled from the
// `variables` parameter before variables_ takes it by move; moving it any earlier would leave the
// entries built over an empty list.
PolyMatrix::PolyMatrix(std::size_t rows, std::size_t cols, std::vector<std::string> variables)
    : rows_(rows), cols_(cols), entries_(rows * cols, Poly<Rational>(Rational(0), variables)),
      variables_(std::move(variables)) {}

// The diagonal entries are replaced with the constant 1 over the same list, and every other entry
// stays the zero polynomial from the constructor.
PolyMatrix PolyMatrix::identity(std::size_t n, std::vector<std::string> variables) {
    PolyMatrix m(n, n, variables);
    for (std::size_t i = 0; i < n; ++i) m.at(i, i) = Poly<Rational>(Rational(1), variables);
    return m;
}

// Entries are stored row-major, so (row, col) is at row * cols_ + col; in a 2 x 3 matrix, (1, 2)
// is at 5.
Poly<Rational>& PolyMatrix::at(std::size_t row, std::size_t col) {
    if (row >= rows_ || col >= cols_) throw Error(ErrorCode::kInvalidArgument, "PolyMatrix index out of range");
    return entries_[row * cols_ + col];
}

const Poly<Rational>& PolyMatrix::at(std::size_t row, std::size_t col) const {
    if (row >= rows_ || col >= cols_) throw Error(ErrorCode::kInvalidArgument, "PolyMatrix index out of range");
    return entries_[row * cols_ + col];
}

// Exchanges shape, entries and variable list together, so neither matrix is ever left with a shape
// that disagrees with its entry count.
void PolyMatrix::swap(PolyMatrix& other) noexcept {
    std::swap(rows_, other.rows_);
    std::swap(cols_, other.cols_);
    entries_.swap(other.entries_);
    variables_.swap(other.variables_);
}

bool operator==(const PolyMatrix& a, const PolyMatrix& b) {
    // The size test guards the loop's indexing of b; the variable lists are left out of the
    // comparison.
    if (a.rows_ != b.rows_ || a.cols_ != b.cols_ || a.entries_.size() != b.entries_.size()) return false;
    for (std::size_t k = 0; k < a.entries_.size(); ++k) {
        if (!(a.entries_[k] == b.entries_[k])) return false;
    }
    return true;
}

namespace {

// Only the shapes of a and b are checked; the result takes a's variable list, and b's list is not
// consulted.
PolyMatrix elementwise(const PolyMatrix& a, const PolyMatrix& b, bool subtract) {
    if (a.rows() != b.rows() || a.cols() != b.cols()) {
        throw Error(ErrorCode::kDimensionMismatch,
                    subtract ? "PolyMatrix subtraction dimension mismatch" : "PolyMatrix addition dimension mismatch");
    }
    PolyMatrix r(a.rows(), a.cols(), a.variables());
    for (std::size_t k = 0; k < a.entries().size(); ++k) {
        r.entries()[k] = subtract ? a.entries()[k] - b.entries()[k] : a.entries()[k] + b.entries()[k];
    }
    return r;
}

constexpr std::size_t kBlock = 32;

}  // namespace

PolyMatrix poly_matrix_add(const PolyMatrix& a, const PolyMatrix& b) { return elementwise(a, b, false); }
PolyMatrix poly_matrix_subtract(const PolyMatrix& a, const PolyMatrix& b) { return elementwise(a, b, true); }

PolyMatrix poly_matrix_multiply(const PolyMatrix& a, const PolyMatrix& b) {
    if (a.cols() != b.rows()) throw Error(ErrorCode::kDimensionMismatch, "PolyMatrix multiply dimension mismatch");
    const std::size_t m = a.rows(), k = a.cols(), n = b.cols();
    PolyMatrix r(m, n, a.variables());
    // When any dimension is at most kBlock, the plain i-p-j loop is used: a(i, p) is read once and
    // multiplied into a whole row of b, and a zero a(i, p) skips that row entirely.
    if (m <= kBlock || k <= kBlock || n <= kBlock) {
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t p = 0; p < k; ++p) {
                const Poly<Rational>& x = a.at(i, p);
                if (x.terms.empty()) continue;
                // Each r(i, j) builds up the sum over p of a(i, p) b(p, j), one term per pass of
                // the p loop.
                for (std::size_t j = 0; j < n; ++j) r.at(i, j) = r.at(i, j) + x * b.at(p, j);
            }
        }
        return r;
    }
    // Blocks of 32 result columns keep one panel of b close at hand.
    for (std::size_t i0 = 0; i0 < m; i0 += kBlock) {
        const std::size_t i1 = std::min(i0 + kBlock, m);
        // Each (i0, j0) tile of the result at most kBlock x kBlock walks the full inner dimension
        // k; zero entries of a and of b are both skipped, since their products add nothing.
        for (std::size_t j0 = 0; j0 < n; j0 += kBlock) {
            const std::size_t j1 = std::min(j0 + kBlock, n);
            for (std::size_t i = i0; i < i1; ++i) {
                for (std::size_t p = 0; p < k; ++p) {
                    const Poly<Rational>& x = a.at(i, p);
                    if (x.terms.empty()) continue;
                    for (std::size_t j = j0; j < j1; ++j) {
                        const Poly<Rational>& y = b.at(p, j);
                        if (!y.terms.empty()) r.at(i, j) = r.at(i, j) + x * y;
                    }
                }
            }
        }
    }
    return r;
}

PolyMatrix poly_matrix_scale(const PolyMatrix& a, const Poly<Rational>& s) {
    // The copy keeps a's shape and variable list; only the entries are multiplied by s.
    PolyMatrix r = a;
    for (Poly<Rational>& e : r.entries()) e = e * s;
    return r;
}

PolyMatrix poly_matrix_transpose(const PolyMatrix& a) {
    PolyMatrix r(a.cols(), a.rows(), a.variables());
    for (std::size_t i = 0; i < a.rows(); ++i) {
        // Entry (i, j) of a becomes entry (j, i) of the result, whose shape is cols x rows.
        for (std::size_t j = 0; j < a.cols(); ++j) r.at(j, i) = a.at(i, j);
    }
    return r;
}

Poly<Rational> trace(const PolyMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "trace");
    // The sum starts from the zero polynomial over a's variables, so a 0 x 0 matrix yields that
    // zero.
    Poly<Rational> s(Rational(0), a.variables());
    for (std::size_t i = 0; i < a.rows(); ++i) s = s + a.at(i, i);
    return s;
}

std::string poly_matrix_to_string(const PolyMatrix& a) {
    std::string s = "[";
    for (std::size_t i = 0; i < a.rows(); ++i) {
        // Rows are separated by "; " and entries by ", ", so a 2 x 2 matrix prints as "[p, q; r,
        // s]" and a matrix with no rows prints as "[]".
        if (i) s += "; ";
        for (std::size_t j = 0; j < a.cols(); ++j) {
            if (j) s += ", ";
            s += a.at(i, j).to_string();
        }
    }
    return s + "]";
}

}  // namespace tovalix

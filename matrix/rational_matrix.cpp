// RationalMatrix: construction, checked access, equality and the element-wise operations.
#include "matrix/rational_matrix.h"

#include <limits>

#include "base/error.h"

namespace tovalix {

RationalMatrix::RationalMatrix(std::size_t rows, std::size_t cols, const Rational& fill)
    : rows_(rows), cols_(cols) {
    // Rejects sizes whose product rows * cols would wrap around std::size_t; with cols = 2, any
    // rows above max / 2 is refused before the allocation.
    if (cols != 0 && rows > std::numeric_limits<std::size_t>::max() / cols)
        throw Error(ErrorCode::kResourceLimit, "matrix too large");
    data_.assign(rows * cols, fill);
}

Rational& RationalMatrix::at(std::size_t row, std::size_t col) {
    if (row >= rows_ || col >= cols_) throw Error(ErrorCode::kInvalidArgument, "matrix index out of range");
    // Row-major: (row, col) is at row * cols_ + col.
    return data_[row * cols_ + col];
}

const Rational& RationalMatrix::at(std::size_t row, std::size_t col) const {
    if (row >= rows_ || col >= cols_) throw Error(ErrorCode::kInvalidArgument, "matrix index out of range");
    return data_[row * cols_ + col];
}

std::vector<Rational> RationalMatrix::row(std::size_t row) const {
    if (row >= rows_) throw Error(ErrorCode::kInvalidArgument, "row index out of range");
    // The copied range covers the cols_ entries that start at row * cols_; with cols_ = 0 it is
    // empty.
    return std::vector<Rational>(data_.begin() + static_cast<std::ptrdiff_t>(row * cols_),
                                 data_.begin() + static_cast<std::ptrdiff_t>((row + 1) * cols_));
}

bool operator==(const RationalMatrix& a, const RationalMatrix& b) {
    if (a.rows_ != b.rows_ || a.cols_ != b.cols_ || a.data_.size() != b.data_.size()) return false;
    for (std::size_t k = 0; k < a.data_.size(); ++k)
        if (!(a.data_[k] == b.data_[k])) return false;
    return true;
}

// The off-diagonal entries keep the constructor's default fill; only the n diagonal positions at i
// * n + i are set to 1.
RationalMatrix identity_matrix(std::size_t n) {
    RationalMatrix m(n, n);
    for (std::size_t i = 0; i < n; ++i) m.data()[i * n + i] = Rational(1);
    return m;
}

RationalMatrix transpose(const RationalMatrix& a) {
    RationalMatrix t(a.cols(), a.rows());
    const std::size_t r = a.rows(), c = a.cols();
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j) t.data()[j * r + i] = a.data()[i * c + j];
    return t;
}

namespace {
void check_same_shape(const RationalMatrix& a, const RationalMatrix& b) {
    if (a.rows() != b.rows() || a.cols() != b.cols()) throw Error(ErrorCode::kDomainError, "matrix dimension mismatch");
}
}  // namespace

RationalMatrix matrix_add(const RationalMatrix& a, const RationalMatrix& b) {
    check_same_shape(a, b);
    RationalMatrix s(a.rows(), a.cols());
    for (std::size_t k = 0; k < a.data().size(); ++k) s.data()[k] = a.data()[k] + b.data()[k];
    return s;
}

RationalMatrix matrix_subtract(const RationalMatrix& a, const RationalMatrix& b) {
    check_same_shape(a, b);
    RationalMatrix s(a.rows(), a.cols());
    for (std::size_t k = 0; k < a.data().size(); ++k) s.data()[k] = a.data()[k] - b.data()[k];
    return s;
}

// No shape check is needed here, because the result is built with a's shape and each entry is
// multiplied independently.
RationalMatrix matrix_scale(const RationalMatrix& a, const Rational& c) {
    RationalMatrix s(a.rows(), a.cols());
    for (std::size_t k = 0; k < a.data().size(); ++k) s.data()[k] = a.data()[k] * c;
    return s;
}

void require_square_matrix(std::size_t rows, std::size_t cols, const char* what) {
    // Shared by both trace functions; the message starts with the caller's `what`.
    if (rows != cols) throw Error(ErrorCode::kDomainError, std::string(what) + " requires square matrix");
}

Rational trace(const RationalMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "trace");
    Rational sum(0);
    for (std::size_t i = 0; i < a.rows(); ++i) sum = sum + a.data()[i * a.cols() + i];
    return sum;
}

std::string matrix_to_string(const RationalMatrix& a) {
    std::string out = "[";
    for (std::size_t i = 0; i < a.rows(); ++i) {
        // Rows are joined by a comma with no spaces, and each row is wrapped in its own brackets.
        if (i) out += ',';
        out += '[';
        for (std::size_t j = 0; j < a.cols(); ++j) {
            if (j) out += ',';
            out += a.data()[i * a.cols() + j].to_string();
        }
        out += ']';
    }
    out += ']';
    return out;
}

}  // namespace tovalix

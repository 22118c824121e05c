// RationalMatrix: exact dense row-major matrix over the rationals and its elementary operations.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/rational.h"

namespace tovalix {

class RationalMatrix {
public:
    RationalMatrix() = default;
    // rows x cols copies of fill.
    RationalMatrix(std::size_t rows, std::size_t cols, const Rational& fill = Rational());

    std::size_t rows() const noexcept { return rows_; }
    std::size_t cols() const noexcept { return cols_; }

    // Element (row, col); Error 100 "matrix index out of range" outside the shape.
    Rational& at(std::size_t row, std::size_t col);
    const Rational& at(std::size_t row, std::size_t col) const;

    // Copy of one row; Error 100 "row index out of range".
    std::vector<Rational> row(std::size_t row) const;

    // Row-major entries (element (i, j) at i * cols + j).
    std::vector<Rational>& data() noexcept { return data_; }
    const std::vector<Rational>& data() const noexcept { return data_; }

    friend bool operator==(const RationalMatrix& a, const RationalMatrix& b);

private:
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    std::vector<Rational> data_;
};

// Error 200 "<what> requires square matrix" unless rows == cols.
void require_square_matrix(std::size_t rows, std::size_t cols, const char* what);

// n x n identity (n = 0 gives the empty matrix).
RationalMatrix identity_matrix(std::size_t n);
RationalMatrix transpose(const RationalMatrix& a);
// Element-wise sum and difference; Error 200 "matrix dimension mismatch".
RationalMatrix matrix_add(const RationalMatrix& a, const RationalMatrix& b);
RationalMatrix matrix_subtract(const RationalMatrix& a, const RationalMatrix& b);
// Every entry times c.
RationalMatrix matrix_scale(const RationalMatrix& a, const Rational& c);
// Sum of the diagonal; Error 200 "trace requires square matrix".
Rational trace(const RationalMatrix& a);
// Compact text: [[1,-1/2],[0,3]]; no rows gives [].
std::string matrix_to_string(const RationalMatrix& a);

}  // namespace tovalix

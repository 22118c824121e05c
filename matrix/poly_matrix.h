// PolyMatrix: dense matrices of polynomials over the rationals and their elementary operations.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace tovalix {

class PolyMatrix {
public:
    PolyMatrix() = default;
    // rows x cols zero polynomials over `variables`.
    PolyMatrix(std::size_t rows, std::size_t cols, std::vector<std::string> variables);

    // n x n with the constant 1 over `variables` on the diagonal.
    static PolyMatrix identity(std::size_t n, std::vector<std::string> variables);
    static PolyMatrix identity(std::size_t n) { return identity(n, {"x"}); }

    std::size_t rows() const noexcept { return rows_; }
    std::size_t cols() const noexcept { return cols_; }
    const std::vector<std::string>& variables() const noexcept { return variables_; }

    // Error 100 "PolyMatrix index out of range" outside the shape.
    Poly<Rational>& at(std::size_t row, std::size_t col);
    const Poly<Rational>& at(std::size_t row, std::size_t col) const;

    std::vector<Poly<Rational>>& entries() noexcept { return entries_; }
    const std::vector<Poly<Rational>>& entries() const noexcept { return entries_; }

    void swap(PolyMatrix& other) noexcept;

    // Equal shapes and equal entries (the variable lists are not compared).
    friend bool operator==(const PolyMatrix& a, const PolyMatrix& b);

private:
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    std::vector<Poly<Rational>> entries_;
    std::vector<std::string> variables_;
};

// Error 102 "PolyMatrix addition dimension mismatch" / "... subtraction ..." /
// "PolyMatrix multiply dimension mismatch" on shapes that do not fit.
PolyMatrix poly_matrix_add(const PolyMatrix& a, const PolyMatrix& b);
PolyMatrix poly_matrix_subtract(const PolyMatrix& a, const PolyMatrix& b);
// Row-times-column products, zero left entries skipped; in blocks of 32 when
// every dimension exceeds 32 (the same values, summed in another order).
PolyMatrix poly_matrix_multiply(const PolyMatrix& a, const PolyMatrix& b);
PolyMatrix poly_matrix_scale(const PolyMatrix& a, const Poly<Rational>& s);
PolyMatrix poly_matrix_transpose(const PolyMatrix& a);
// Error 200 "trace requires square matrix".
Poly<Rational> trace(const PolyMatrix& a);
// "[p, q; r, s]".
std::string poly_matrix_to_string(const PolyMatrix& a);

}  // namespace tovalix

// Determinants of polynomial matrices: evaluation and interpolation, or Bareiss's elimination.
#include "matrix/poly_determinant.h"

#include <algorithm>

#include "base/deadline.h"
#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/rational_matrix.h"
#include "poly/multivariate_division.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

// Reached only from poly_determinant, for matrices of order 9 or more over at most one variable.
Poly<Rational> evaluated_and_interpolated(const PolyMatrix& a) {
    const std::size_t n = a.rows();
    const std::vector<std::string>& V0 = a.at(0, 0).variables;
    // Each term of the determinant takes one entry per row, so its degree is at most the sum of
    // the row maxima. With row maxima 2, 1, 1, 1, 1, 1, 1, 1, 1 the bound is 10, giving 11 points.
    uint64_t bound = 0;
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t row = 0;
        for (std::size_t j = 0; j < n; ++j) row = std::max(row, total_degree(a.at(i, j)));
        bound += row;
    }
    if (bound > (1u << 20))
        throw Error(ErrorCode::kResourceLimit,
                    "poly_determinant: degree bound " + std::to_string(bound) + " too large");
    // With no variables the entries are constants, so one evaluation is the determinant itself.
    const std::size_t points = V0.empty() ? 1 : static_cast<std::size_t>(bound) + 1;
    std::vector<Rational> values;
    RationalMatrix m(n, n, Rational(0));
    for (std::size_t t = 0; t < points; ++t) {
        check_wall_clock_limit();
        const Rational x(static_cast<long>(t));
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) m.at(i, j) = evaluate_univariate(a.at(i, j), x);
        }
        values.push_back(determinant(m));
    }
    if (V0.empty()) return Poly<Rational>(values.front(), V0);
    // Newton's divided differences on the points 0, 1, ..., P - 1 (the
    // differences of order k are divided by k), then the Newton form expanded.
    const std::size_t P = values.size();
    // In place: i runs downward, so values[i - 1] still holds order k - 1 when read. With points
    // one apart, x_i - x_(i-k) = k. Afterwards values[i] is the divided difference over points
    // 0..i.
    for (std::size_t k = 1; k < P; ++k) {
        check_wall_clock_limit();
        const Rational inv(1, static_cast<long>(k));
        for (std::size_t i = P - 1; i >= k; --i) values[i] = (values[i] - values[i - 1]) * inv;
    }
    std::vector<Rational> coeffs(P, Rational(0));
    std::size_t len = 1;
    // Horner's scheme on the Newton form, from the highest difference down. For P = 2: coeffs =
    // [f01], then i = 0 gives f0 + f01 x.
    coeffs[0] = values[P - 1];
    for (std::size_t i = P - 1; i-- > 0;) {
        // coeffs := coeffs * (x - i) + values[i]
        const Rational xi(-static_cast<long>(i));
        // len counts the filled coefficients. Multiplying by (x - i) shifts each one up a degree
        // and adds xi times it.
        coeffs[len] = coeffs[len - 1];
        for (std::size_t k = len - 1; k > 0; --k) coeffs[k] = coeffs[k - 1] + coeffs[k] * xi;
        coeffs[0] = coeffs[0] * xi + values[i];
        ++len;
    }
    Poly<Rational> r(Rational(0), V0);
    for (std::size_t e = 0; e < P; ++e) {
        if (coeffs[e].is_zero()) continue;
        // Only exponent 0 is set: the polynomial is univariate in V0's single name.
        Monomial mono = Monomial::zeros(V0.size());
        mono.set_exponent(0, static_cast<uint32_t>(e));
        r.append_term(std::move(mono), std::move(coeffs[e]));
    }
    return r;
}

}  // namespace

Poly<Rational> poly_determinant(const PolyMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "poly_determinant");
    // Matrices of order 8 or less, or over more than one variable, use elimination.
    if (a.variables().size() > 1 || a.rows() <= 8) return poly_determinant_bareiss(a);
    return evaluated_and_interpolated(a);
}

Poly<Rational> poly_determinant_bareiss(const PolyMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "poly_determinant_bareiss");
    const std::size_t n = a.rows();
    if (n == 0) return Poly<Rational>(Rational(1), a.variables());
    if (n == 1) return a.at(0, 0);
    if (n == 2) return a.at(0, 0) * a.at(1, 1) - a.at(0, 1) * a.at(1, 0);
    if (n == 3) {
        const Poly<Rational> m0 = a.at(1, 1) * a.at(2, 2) - a.at(1, 2) * a.at(2, 1);
        const Poly<Rational> m1 = a.at(1, 0) * a.at(2, 2) - a.at(1, 2) * a.at(2, 0);
        const Poly<Rational> m2 = a.at(1, 0) * a.at(2, 1) - a.at(1, 1) * a.at(2, 0);
        return (a.at(0, 0) * m0 - a.at(0, 1) * m1) + a.at(0, 2) * m2;
    }
    const std::vector<std::string> V0 = a.at(0, 0).variables;
    PolyMatrix M = a;
    Poly<Rational> prev(Rational(1), a.variables());
    bool negate = false;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        std::size_t i = k;
        while (i < n && M.at(i, k).terms.empty()) ++i;
        if (i == n) return Poly<Rational>(Rational(0), V0);
        if (i != k) {
            // Each row swap flips the determinant's sign.
            negate = !negate;
            // Columns before k are already zero in rows k and below, so only columns from k need
            // swapping.
            for (std::size_t j = k; j < n; ++j) std::swap(M.at(i, j), M.at(k, j));
        }
        const Poly<Rational> pivot = M.at(k, k);
        for (std::size_t r = k + 1; r < n; ++r) {
            check_wall_clock_limit();
            const Poly<Rational> e = M.at(r, k);
            for (std::size_t j = k + 1; j < n; ++j) {
                // Each entry is a minor of a, so prev divides it exactly.
                M.at(r, j) = exact_divide_multivariate(pivot * M.at(r, j) - e * M.at(k, j), prev);
            }
            M.at(r, k) = Poly<Rational>(Rational(0), V0);
        }
        prev = pivot;
    }
    // After the last step, this entry is the determinant of the row-permuted matrix.
    Poly<Rational> det = M.at(n - 1, n - 1);
    if (negate) det = -det;
    return det;
}

}  // namespace tovalix

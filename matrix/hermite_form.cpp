// The integer echelon form by Bezout row combinations.
#include "matrix/hermite_form.h"

#include <gmpxx.h>

#include <utility>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

// Integer rows, row-major.
struct IntRows {
    std::size_t rows = 0, cols = 0;
    std::vector<mpz_class> v;
    // The index i * cols + j is not checked: callers keep i < rows and j < cols, and v must
    // already hold rows * cols entries.
    mpz_class& at(std::size_t i, std::size_t j) { return v[i * cols + j]; }
    void swap_rows(std::size_t r, std::size_t s) {
        for (std::size_t j = 0; j < cols; ++j) std::swap(at(r, j), at(s, j));
    }
    void negate_row(std::size_t r) {
        for (std::size_t j = 0; j < cols; ++j) at(r, j) = -at(r, j);
    }
    // (row r, row k) <- (x row r + y row k, u row r - w row k)
    void combine(std::size_t r, std::size_t k, const mpz_class& x, const mpz_class& y, const mpz_class& u,
                 const mpz_class& w) {
        // Both new rows come from the old pair, so each entry pair is computed before either is
        // stored. Storing at(r, j) first would feed the new value into nk.
        mpz_class nr, nk;
        for (std::size_t j = 0; j < cols; ++j) {
            nr = x * at(r, j) + y * at(k, j);
            nk = u * at(r, j) - w * at(k, j);
            at(r, j) = std::move(nr);
            at(k, j) = std::move(nk);
        }
    }
    // row i -= q row r
    void submul(std::size_t i, std::size_t r, const mpz_class& q) {
        // In place, at(i, j) -= q * at(r, j). The rows always differ, since only rows i < r are
        // reduced.
        for (std::size_t j = 0; j < cols; ++j) mpz_submul(at(i, j).get_mpz_t(), q.get_mpz_t(), at(r, j).get_mpz_t());
    }
    RationalMatrix to_matrix() const {
        RationalMatrix m(rows, cols);
        // This relies on the same row-major order as data(), just as the input loop does.
        for (std::size_t k = 0; k < v.size(); ++k) m.data()[k] = Rational(v[k]);
        return m;
    }
};

}  // namespace

IntegerEchelonResult integer_echelon_with_transform(const RationalMatrix& a) {
    IntegerEchelonResult result;
    const std::size_t m = a.rows(), n = a.cols();
    // With no rows or no columns, the default result is returned: 0 x 0 matrices and ok false.
    if (m == 0 || n == 0) return result;
    // U starts as the zero matrix and becomes the identity below, so U a = H holds before the
    // first step.
    IntRows H{m, n, {}}, U{m, m, std::vector<mpz_class>(m * m, 0)};
    H.v.reserve(m * n);
    for (const Rational& x : a.data()) {
        if (!x.is_integer()) throw Error(ErrorCode::kUnsupported, "integer echelon form needs integer entries");
        H.v.push_back(x.numerator());
    }
    for (std::size_t i = 0; i < m; ++i) U.at(i, i) = 1;

    // r is the number of pivots found so far and the row for the next one. A column without a
    // pivot leaves r unchanged, so pivots can skip columns.
    std::size_t r = 0;
    mpz_class g, x, y, b_over_g, a_over_g;
    for (std::size_t col = 0; col < n && r < m; ++col) {
        std::size_t k = r;
        while (k < m && sgn(H.at(k, col)) == 0) ++k;
        if (k == m) continue;
        // Every row operation goes to both H and U, which keeps U a = H.
        H.swap_rows(k, r);
        U.swap_rows(k, r);
        for (std::size_t i = r + 1; i < m; ++i) {
            if (sgn(H.at(i, col)) == 0) continue;
            // x a + y b = g; the rows (x, y; b/g, -a/g) have determinant -(a x + b y)/g = -1.
            const mpz_class pa = H.at(r, col), pb = H.at(i, col);
            mpz_gcdext(g.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t(), pa.get_mpz_t(), pb.get_mpz_t());
            mpz_divexact(b_over_g.get_mpz_t(), pb.get_mpz_t(), g.get_mpz_t());
            mpz_divexact(a_over_g.get_mpz_t(), pa.get_mpz_t(), g.get_mpz_t());
            // For example, a = 4 and b = 6: g = 2, and x = -1, y = 1 (one solution to -1 * 4 + 1 *
            // 6 = 2). The pivot entry becomes -4 + 6 = 2 and row i gets 3 * 4 - 2 * 6 = 0.
            H.combine(r, i, x, y, b_over_g, a_over_g);
            U.combine(r, i, x, y, b_over_g, a_over_g);
            check_wall_clock_limit();
        }
        // The pivot is now the gcd of the column's entries up to sign. Negating the row has
        // determinant -1 and keeps U unimodular.
        if (sgn(H.at(r, col)) < 0) {
            H.negate_row(r);
            U.negate_row(r);
        }
        // Entries above the pivot into [0, pivot).
        const mpz_class pivot = H.at(r, col);
        mpz_class q;
        for (std::size_t i = 0; i < r; ++i) {
            // The floored quotient puts the remainder in [0, pivot) even for a negative entry. For
            // -7 with pivot 3, q = -3 and the entry becomes -7 + 9 = 2.
            mpz_fdiv_q(q.get_mpz_t(), H.at(i, col).get_mpz_t(), pivot.get_mpz_t());
            if (sgn(q) == 0) continue;
            H.submul(i, r, q);
            U.submul(i, r, q);
        }
        ++r;
    }
    result.H = H.to_matrix();
    result.U = U.to_matrix();
    result.ok = true;
    return result;
}

}  // namespace tovalix

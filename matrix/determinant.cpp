// Determinant (closed forms, fraction-free Bareiss elimination) and Gauss-Jordan rref.
#include "matrix/determinant.h"

#include <gmpxx.h>

#include <utility>

#include "base/error.h"
#include "matrix/multimodular.h"

namespace tovalix {

namespace {

// From this size on the modular determinant is faster: Bareiss's entries grow
// to the size of the determinant, while the modular one works on words and
// pays for that size only in the number of primes.
constexpr std::size_t kDeterminantCrtMinimumSize = 12;

}  // namespace

Rational determinant(const RationalMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "determinant");
    // Both paths give the same value; only the size decides which one runs.
    if (a.rows() >= kDeterminantCrtMinimumSize) return determinant_crt(a);
    return determinant_bareiss(a);
}

Rational determinant_bareiss(const RationalMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "determinant");
    const std::size_t n = a.rows();
    // The empty product: the 0 x 0 matrix has determinant 1.
    if (n == 0) return Rational(1);
    if (n == 1) return a.at(0, 0);
    if (n == 2) return a.at(0, 0) * a.at(1, 1) - a.at(0, 1) * a.at(1, 0);
    if (n == 3) {
        return a.at(0, 0) * (a.at(1, 1) * a.at(2, 2) - a.at(1, 2) * a.at(2, 1)) -
               a.at(0, 1) * (a.at(1, 0) * a.at(2, 2) - a.at(1, 2) * a.at(2, 0)) +
               a.at(0, 2) * (a.at(1, 0) * a.at(2, 1) - a.at(1, 1) * a.at(2, 0));
    }
    // Integer working copy: each row scaled by the lcm of its denominators.
    std::vector<mpz_class> m(n * n);
    // Scaling a row by l multiplies the determinant by l. The integer determinant is therefore
    // divided by the product of the row lcms at the end. For example, the row (1/2, 1/3) has l = 6
    // and becomes (3, 2).
    mpz_class scale = 1;
    for (std::size_t i = 0; i < n; ++i) {
        mpz_class l = 1;
        for (std::size_t j = 0; j < n; ++j) {
            const mpz_class& d = a.data()[i * n + j].denominator();
            if (d != 1) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), d.get_mpz_t());
        }
        for (std::size_t j = 0; j < n; ++j) {
            const Rational& e = a.data()[i * n + j];
            if (l == 1)
                m[i * n + j] = e.numerator();
            else
                m[i * n + j] = e.numerator() * (l / e.denominator());
        }
        scale *= l;
    }
    // prev is the previous step's pivot (1 before the first step) and is the exact divisor of each
    // Bareiss update.
    mpz_class prev = 1;
    bool negate = false;
    mpz_class t;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        std::size_t p = k;
        while (p < n && m[p * n + k] == 0) ++p;
        if (p == n) return Rational(0);
        if (p != k) {
            // Columns left of k are already zero in both rows, so swapping from k onward is
            // enough. Each swap flips the sign.
            for (std::size_t j = k; j < n; ++j) std::swap(m[p * n + j], m[k * n + j]);
            negate = !negate;
        }
        const mpz_class v = m[k * n + k];
        for (std::size_t i = k + 1; i < n; ++i) {
            const mpz_class f = m[i * n + k];
            for (std::size_t j = k + 1; j < n; ++j) {
                t = v * m[i * n + j] - f * m[k * n + j];
                // mpz_divexact assumes the division is exact, which the Bareiss update guarantees
                // for integer entries.
                mpz_divexact(m[i * n + j].get_mpz_t(), t.get_mpz_t(), prev.get_mpz_t());
            }
            m[i * n + k] = 0;
        }
        prev = v;
    }
    // After the last step, the bottom-right entry is the determinant of the integer matrix.
    mpz_class d = m[n * n - 1];
    if (negate) d = -d;
    return Rational(std::move(d), std::move(scale));
}

RrefResult rref(const RationalMatrix& a) {
    RrefResult res;
    res.reduced = a;
    RationalMatrix& m = res.reduced;
    const std::size_t rows = m.rows(), cols = m.cols();
    auto& d = m.data();
    std::size_t r = 0;
    for (std::size_t c = 0; c < cols && r < rows; ++c) {
        std::size_t i = r;
        while (i < rows && d[i * cols + c].is_zero()) ++i;
        // A column with no pivot in the remaining rows is free and gets no pivot row.
        if (i == rows) continue;
        if (i != r)
            for (std::size_t j = 0; j < cols; ++j) std::swap(d[i * cols + j], d[r * cols + j]);
        const Rational q = d[r * cols + c];
        for (std::size_t j = 0; j < cols; ++j)
            if (!d[r * cols + j].is_zero()) d[r * cols + j] = d[r * cols + j] / q;
        // Column c is cleared in every other row, above as well as below, so each pivot column
        // ends as a unit vector. For [[2, 4], [1, 3]], row 0 becomes [1, 2], row 1 becomes [0, 1],
        // then row 0 becomes [1, 0], giving rank 2.
        for (std::size_t t = 0; t < rows; ++t) {
            if (t == r) continue;
            const Rational f = d[t * cols + c];
            if (f.is_zero()) continue;
            for (std::size_t j = 0; j < cols; ++j) {
                const Rational& pv = d[r * cols + j];
                if (!pv.is_zero()) d[t * cols + j] = d[t * cols + j] - f * pv;
            }
        }
        res.pivot_columns.push_back(c);
        ++r;
    }
    // The rank is the number of pivots found.
    res.rank = res.pivot_columns.size();
    return res;
}

}  // namespace tovalix

// Exact LU decomposition of square rational matrices and what is built on it.
#include "matrix/lu_decomposition.h"

#include <cmath>
#include <limits>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/inverse.h"
#include "matrix/matrix_multiply.h"

namespace tovalix {

namespace {

double as_double(const Rational& r) {
    double d;
    return r.try_to_double(d) ? d : r.to_double();
}

// Compares absolute numerators only, not values: 3/1000 outranks 2 because |3| > |2|. The strict >
// keeps the earlier row on ties.
bool larger_numerator(const Rational& a, const Rational& b) {
    return mpz_cmpabs(a.numerator().get_mpz_t(), b.numerator().get_mpz_t()) > 0;
}

}  // namespace

LuDecomposition lu_decompose(const RationalMatrix& a) {
    LuDecomposition f;
    const std::size_t n = a.rows();
    // A non-square or empty matrix gives the default record: pivot_count 0, condition_ratio 0, and
    // empty matrices.
    if (a.cols() != n || n == 0) return f;
    f.lower = identity_matrix(n);
    f.upper = a;
    f.row_permutation.resize(n);
    for (std::size_t i = 0; i < n; ++i) f.row_permutation[i] = i;
    RationalMatrix& U = f.upper;
    RationalMatrix& L = f.lower;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (larger_numerator(U.at(i, k), U.at(p, k))) p = i;
        // No non-zero entry at or below row k: row k is left as is and U(k, k) stays zero. Later
        // columns are still searched, so pivot_count falls short of n.
        if (U.at(p, k).is_zero()) continue;
        if (p != k) {
            for (std::size_t j = 0; j < n; ++j) std::swap(U.at(k, j), U.at(p, j));
            // Only the multipliers already stored in columns before k move with the rows. The unit
            // diagonal of L stays in place.
            for (std::size_t j = 0; j < k; ++j) std::swap(L.at(k, j), L.at(p, j));
            std::swap(f.row_permutation[k], f.row_permutation[p]);
        }
        ++f.pivot_count;
        for (std::size_t r = k + 1; r < n; ++r) {
            if (U.at(r, k).is_zero()) continue;
            const Rational m = U.at(r, k) / U.at(k, k);
            // Storing the multiplier at (r, k) is what makes L U equal the permuted rows of A.
            L.at(r, k) = m;
            for (std::size_t j = k + 1; j < n; ++j)
                if (!U.at(k, j).is_zero()) U.at(r, j) = U.at(r, j) - m * U.at(k, j);
            // Set exactly rather than computed, since it is zero by construction.
            U.at(r, k) = Rational(0);
        }
    }
    // Only diagonal entries that are non-zero and fit a double count. For example, pivots 4 and
    // 1/2 give ratio 8. If none qualifies, smallest keeps its 1e300 sentinel and the ratio stays
    // 0.
    double largest = 0.0, smallest = 1e300;
    for (std::size_t j = 0; j < f.pivot_count; ++j) {
        double d;
        if (U.at(j, j).is_zero() || !U.at(j, j).try_to_double(d)) continue;
        d = std::fabs(d);
        if (d > largest) largest = d;
        if (d > 0 && d < smallest) smallest = d;
    }
    if (smallest > 0 && smallest < 1e300) f.condition_ratio = largest / smallest;
    return f;
}

std::vector<Rational> lu_solve(const LuDecomposition& f, const std::vector<Rational>& b) {
    const std::size_t n = f.lower.rows();
    // Fewer than n pivots means A is singular; empty is returned rather than a wrong answer.
    if (b.size() != n || n > f.pivot_count) return {};
    std::vector<Rational> y(n), x(n);
    // Forward substitution on b taken in permuted order. L has a unit diagonal, so no division is
    // needed.
    for (std::size_t i = 0; i < n; ++i) {
        Rational s = b[f.row_permutation[i]];
        for (std::size_t j = 0; j < i; ++j)
            if (!f.lower.at(i, j).is_zero()) s = s - f.lower.at(i, j) * y[j];
        y[i] = std::move(s);
    }
    // Back substitution from the last row. The test i-- > 0 walks i from n-1 down to 0 without
    // unsigned wrap-around.
    for (std::size_t i = n; i-- > 0;) {
        Rational s = y[i];
        for (std::size_t j = i + 1; j < n; ++j)
            if (!f.upper.at(i, j).is_zero()) s = s - f.upper.at(i, j) * x[j];
        if (f.upper.at(i, i).is_zero()) return {};
        x[i] = s / f.upper.at(i, i);
    }
    return x;
}

std::size_t lu_numeric_rank(const RationalMatrix& a, double tolerance) {
    const std::size_t m = a.rows(), n = a.cols();
    if (m == 0 || n == 0) return 0;
    // Row echelon form with the pivot rule of lu_decompose; the pivot row
    // moves on only when a column has a pivot.
    RationalMatrix U = a;
    std::vector<Rational> pivots;
    std::size_t r = 0;
    for (std::size_t c = 0; c < n && r < m; ++c) {
        std::size_t p = r;
        for (std::size_t i = r + 1; i < m; ++i)
            if (larger_numerator(U.at(i, c), U.at(p, c))) p = i;
        if (U.at(p, c).is_zero()) continue;
        if (p != r)
            for (std::size_t j = c; j < n; ++j) std::swap(U.at(r, j), U.at(p, j));
        for (std::size_t i = r + 1; i < m; ++i) {
            if (U.at(i, c).is_zero()) continue;
            const Rational f = U.at(i, c) / U.at(r, c);
            for (std::size_t j = c + 1; j < n; ++j)
                if (!U.at(r, j).is_zero()) U.at(i, j) = U.at(i, j) - f * U.at(r, j);
            U.at(i, c) = Rational(0);
        }
        pivots.push_back(U.at(r, c));
        ++r;
    }
    double largest = 0.0;
    for (const Rational& v : pivots) {
        double d;
        if (v.try_to_double(d)) largest = std::max(largest, std::fabs(d));
    }
    // The threshold is relative to the largest pivot that fits a double. For example, pivots 10
    // and 1e-12 with tolerance 1e-9 give t = 1e-8, so the count is 1.
    const double t = tolerance * largest;
    std::size_t count = 0;
    for (const Rational& v : pivots) {
        double d;
        if (!v.try_to_double(d) || std::fabs(d) > t) ++count;
    }
    // count is 0, for instance, when tolerance is at least 1, since even the largest pivot does
    // not exceed t; then every pivot is reported.
    return count == 0 ? pivots.size() : count;
}

RationalMatrix pseudo_inverse(const RationalMatrix& a) {
    const std::size_t m = a.rows(), n = a.cols();
    const RrefResult e = rref(a);
    const std::size_t r = e.rank;
    if (m == 0 || n == 0 || r == 0) return RationalMatrix(n, m);
    // C is m x r with independent columns and F is r x n with independent rows. So C^T C and F F^T
    // are non-singular r x r matrices, and inverse does not fail. For example, [[1,2],[2,4]] gives
    // C = [1;2], F = [1,2], both products 5, and A+ = [[1,2],[2,4]]/25.
    RationalMatrix C(m, r), F(r, n);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t k = 0; k < r; ++k) C.at(i, k) = a.at(i, e.pivot_columns[k]);
    for (std::size_t k = 0; k < r; ++k)
        for (std::size_t j = 0; j < n; ++j) F.at(k, j) = e.reduced.at(k, j);
    const RationalMatrix Ct = transpose(C), Ft = transpose(F);
    const RationalMatrix left = matrix_multiply(Ft, inverse(matrix_multiply(F, Ft)));
    const RationalMatrix right = matrix_multiply(inverse(matrix_multiply(Ct, C)), Ct);
    return matrix_multiply(left, right);
}

LinearSolveResult lu_solve_refined(const RationalMatrix& a, const std::vector<Rational>& b, int iterations) {
    const std::size_t n = a.rows();
    if (b.size() != n) {
        LinearSolveResult bad;
        bad.status = 1;
        return bad;
    }
    // A non-square system cannot be LU-factored here and goes to the general solver.
    if (a.cols() != n) return solve_rational_system(a, b);
    const LuDecomposition f = lu_decompose(a);
    std::vector<Rational> x = lu_solve(f, b);
    // An empty x with n > 0 means a zero pivot. The general solver then reports an inconsistent
    // system or free variables. For n = 0, the empty x is the valid solution.
    if (n > 0 && x.empty()) return solve_rational_system(a, b);
    for (int it = 0; it < iterations; ++it) {
        std::vector<Rational> r(n);
        bool zero = true;
        for (std::size_t i = 0; i < n; ++i) {
            Rational s = b[i];
            for (std::size_t j = 0; j < n; ++j) s = s - a.at(i, j) * x[j];
            zero = zero && s.is_zero();
            r[i] = std::move(s);
        }
        // The residual is recomputed exactly each pass; the loop ends as soon as it is zero or a
        // correction cannot be solved.
        if (zero) break;
        const std::vector<Rational> d = lu_solve(f, r);
        if (d.empty()) break;
        for (std::size_t i = 0; i < n; ++i) x[i] = x[i] + d[i];
    }
    LinearSolveResult res;
    res.rank = n;
    for (std::size_t c = 0; c < n; ++c) res.pivot_columns.push_back(c);
    res.particular = std::move(x);
    return res;
}

double condition_estimate_1norm(const RationalMatrix& a, int iterations) {
    const std::size_t n = a.rows();
    if (a.cols() != n || n == 0) return 1.0;
    double norm = 0.0;
    // ||A||_1 is the largest absolute column sum, taken in double.
    for (std::size_t j = 0; j < n; ++j) {
        double s = 0.0;
        for (std::size_t i = 0; i < n; ++i) s += std::fabs(as_double(a.at(i, j)));
        norm = std::max(norm, s);
    }
    if (norm == 0.0) return 1.0;
    const LuDecomposition f = lu_decompose(a);
    if (f.pivot_count < n) return std::numeric_limits<double>::infinity();
    if (iterations == 0) return 0.0;
    // Starts from the vector with every entry 1/n. Each pass solves A y = x and measures ||y||_1.
    // While that grows, it solves A^T z = sign(y) and moves x to the unit vector at the largest
    // |z_i|.
    std::vector<Rational> x(n, Rational(1, static_cast<long>(n)));
    double previous = 0.0, e = 0.0;
    // The transpose is factored once, outside the loop, and reused by each pass.
    const LuDecomposition ft = lu_decompose(transpose(a));
    for (int it = 0; it < iterations; ++it) {
        const std::vector<Rational> y = lu_solve(f, x);
        if (y.empty()) return std::numeric_limits<double>::infinity();
        e = 0.0;
        for (const Rational& v : y) e += std::fabs(as_double(v));
        // Stops when the estimate no longer increases and returns the larger, earlier value.
        if (previous >= e) return norm * previous;
        std::vector<Rational> sign(n);
        for (std::size_t i = 0; i < n; ++i) sign[i] = Rational(y[i].is_zero() ? 0L : (y[i] > Rational(0) ? 1L : -1L));
        const std::vector<Rational> z = lu_solve(ft, sign);
        if (z.empty()) return norm * e;
        std::size_t j = 0;
        double best = -1.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = std::fabs(as_double(z[i]));
            if (v > best) {
                best = v;
                j = i;
            }
        }
        x.assign(n, Rational(0));
        x[j] = Rational(1);
        previous = e;
    }
    return norm * e;
}

RationalMatrix lu_inverse(const RationalMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "lu_inverse");
    const std::size_t n = a.rows();
    if (n == 0) return RationalMatrix(0, 0);
    const LuDecomposition f = lu_decompose(a);
    if (f.pivot_count < n) throw Error(ErrorCode::kDomainError, "singular matrix in lu_inverse");
    RationalMatrix inv(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<Rational> e(n, Rational(0));
        e[i] = Rational(1);
        const std::vector<Rational> x = lu_solve(f, e);
        if (x.empty()) throw Error(ErrorCode::kDomainError, "singular matrix in lu_inverse");
        // Solving A x = e_i gives column i of the inverse.
        for (std::size_t k = 0; k < n; ++k) inv.at(k, i) = x[k];
    }
    return inv;
}

}  // namespace tovalix

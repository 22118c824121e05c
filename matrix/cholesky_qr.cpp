// Exact Cholesky and Gram-Schmidt QR factorisations of rational matrices, with their solves.
#include "matrix/cholesky_qr.h"

#include <optional>

#include "poly/poly_predicates.h"

namespace tovalix {

CholeskyResult cholesky_decompose(const RationalMatrix& a) {
    CholeskyResult c;
    const std::size_t n = a.rows();
    // A non-square matrix fails at once, leaving lower as the default 0 x 0 matrix.
    if (a.cols() != n) {
        c.ok = false;
        return c;
    }
    // The 0 x 0 matrix factors trivially: ok keeps its default true and lower stays empty.
    if (n == 0) return c;
    // Each pair above the diagonal is compared with its mirror before any arithmetic, so an
    // unsymmetric matrix fails with lower still empty.
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (!(a.at(i, j) == a.at(j, i))) {
                c.ok = false;
                return c;
            }
    c.lower = RationalMatrix(n, n);
    RationalMatrix& L = c.lower;
    // Column k is filled in turn: first its diagonal from the row's earlier entries, then the
    // entries below it from the rows already finished. For [[4, 2], [2, 5]]: L(0,0) = 2, L(1,0) =
    // 2/2 = 1, then d = 5 - 1 = 4 and L(1,1) = 2.
    for (std::size_t k = 0; k < n; ++k) {
        Rational s(0);
        for (std::size_t j = 0; j < k; ++j) s = s + L.at(k, j) * L.at(k, j);
        const Rational d = a.at(k, k) - s;
        // rational_sqrt is reached only for a positive d, so a zero or negative pivot fails
        // without it.
        const std::optional<Rational> root = d.is_positive() ? rational_sqrt(d) : std::nullopt;
        if (!root) {
            c.ok = false;
            return c;
        }
        L.at(k, k) = *root;
        for (std::size_t i = k + 1; i < n; ++i) {
            Rational t(0);
            for (std::size_t j = 0; j < k; ++j) t = t + L.at(i, j) * L.at(k, j);
            // The divisor is the root of a positive d, so it is non-zero.
            L.at(i, k) = (a.at(i, k) - t) / L.at(k, k);
        }
    }
    c.ok = true;
    return c;
}

std::vector<Rational> cholesky_solve(const CholeskyResult& c, const std::vector<Rational>& b) {
    const std::size_t n = c.lower.rows();
    if (!c.ok || b.size() != n) return {};
    const RationalMatrix& L = c.lower;
    std::vector<Rational> y(n), x(n);
    for (std::size_t i = 0; i < n; ++i) {
        Rational s = b[i];
        // Forward pass: L y = b.
        for (std::size_t j = 0; j < i; ++j) s = s - L.at(i, j) * y[j];
        if (L.at(i, i).is_zero()) return {};
        y[i] = s / L.at(i, i);
    }
    // Backward pass: L^T x = y, with L's column i read as the transposed row.
    for (std::size_t i = n; i-- > 0;) {
        Rational s = y[i];
        for (std::size_t j = i + 1; j < n; ++j) s = s - L.at(j, i) * x[j];
        if (L.at(i, i).is_zero()) return {};
        x[i] = s / L.at(i, i);
    }
    return x;
}

QrResult qr_decompose(const RationalMatrix& a) {
    QrResult f;
    const std::size_t m = a.rows(), n = a.cols();
    if (m == 0 || n == 0) return f;
    f.r = RationalMatrix(n, n);
    f.q = RationalMatrix(m, n);
    std::vector<Rational> v(m);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < m; ++k) v[k] = a.at(k, i);
        for (std::size_t j = 0; j < i; ++j) {
            Rational num(0), den(0);
            for (std::size_t k = 0; k < m; ++k) {
                num = num + f.q.at(k, j) * v[k];
                den = den + f.q.at(k, j) * f.q.at(k, j);
            }
            // A zero column of Q comes from a dependent column and has no direction. It is
            // skipped, so r(j, i) stays 0.
            if (den.is_zero()) continue;
            // The coefficient is taken against the already reduced v, not the original column.
            // Columns (1, 0) and (1, 1) give q0 = (1, 0), c = 1, v = (0, 1), so r = [[1, 1], [0,
            // 1]].
            const Rational c = num / den;
            f.r.at(j, i) = c;
            for (std::size_t l = 0; l < m; ++l) v[l] = v[l] - c * f.q.at(l, j);
        }
        f.r.at(i, i) = Rational(1);
        for (std::size_t k = 0; k < m; ++k) f.q.at(k, i) = v[k];
    }
    f.ok = true;
    return f;
}

std::vector<Rational> qr_solve(const QrResult& f, const std::vector<Rational>& b) {
    const std::size_t m = f.q.rows(), n = f.r.cols();
    if (b.size() != m || n == 0) return {};
    std::vector<Rational> y(n), x(n);
    for (std::size_t i = 0; i < n; ++i) {
        Rational num(0), den(0);
        for (std::size_t j = 0; j < m; ++j) {
            num = num + f.q.at(j, i) * b[j];
            den = den + f.q.at(j, i) * f.q.at(j, i);
        }
        // The columns of Q are orthogonal, so each coordinate of b's projection stands alone: y_i
        // = <q_i, b> / <q_i, q_i>.
        y[i] = den.is_zero() ? Rational(0) : num / den;
    }
    for (std::size_t i = n; i-- > 0;) {
        Rational s = y[i];
        for (std::size_t j = i + 1; j < n; ++j) s = s - f.r.at(i, j) * x[j];
        // R has a unit diagonal, so back substitution needs no division.
        x[i] = std::move(s);
    }
    return x;
}

}  // namespace tovalix

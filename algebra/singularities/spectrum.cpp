/*
 * Finds positive weights that make a polynomial quasi-homogeneous and turns them into its
 * spectrum. The weights solve (alpha_k - alpha_0) . w = 0 over the exponent vectors of the
 * non-constant terms. Row reduction parametrises that nullspace by lambda, and fourier_motzkin
 * finds a lambda that makes every weight at least 1. The weights are then scaled so the first
 * term, and hence every term, has degree 1. singularity_spectrum sums weighted exponents over the
 * Milnor algebra basis.
 */
#include "algebra/singularities/spectrum.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "algebra/singularities/milnor.h"
#include "base/error.h"

namespace tovalix {

namespace {

// a . lambda >= b
struct Inequality {
    std::vector<Rational> a;
    Rational b;
};

Rational dot(const std::vector<Rational>& a, const std::vector<Rational>& x, std::size_t upto) {
    Rational s(0);
    for (std::size_t k = 0; k < upto; ++k) s += a[k] * x[k];
    return s;
}

// A point of {lambda : every inequality holds} (r unknowns), or nothing when
// the polyhedron is empty.  levels[j] holds the system in lambda_0..lambda_j-1
// after the later unknowns are eliminated; the point is then built forwards.
std::optional<std::vector<Rational>> fourier_motzkin(std::vector<Inequality> system, std::size_t r) {
    // levels[r] is the full system. Each pass moves levels[j + 1] into levels[j] with lambda_j's
    // coefficient made zero, so levels[j] constrains only lambda_0..lambda_j-1.
    std::vector<std::vector<Inequality>> levels(r + 1);
    levels[r] = std::move(system);
    for (std::size_t j = r; j-- > 0;) {
        std::vector<Inequality> pos, neg, next;
        for (const auto& q : levels[j + 1]) {
            if (q.a[j] > Rational(0)) {
                pos.push_back(q);
            } else if (q.a[j] < Rational(0)) {
                neg.push_back(q);
            } else {
                next.push_back(q);
            }
        }
        // Each positive/negative pair is scaled by the positive factors 1/p_j and 1/|n_j| and
        // added, so the inequalities can multiply at every level.
        for (const auto& p : pos) {
            for (const auto& n : neg) {
                // p / p_j + n / |n_j| cancels lambda_j
                Inequality c{std::vector<Rational>(r, Rational(0)), p.b / p.a[j] - n.b / n.a[j]};
                for (std::size_t k = 0; k < r; ++k) c.a[k] = p.a[k] / p.a[j] - n.a[k] / n.a[j];
                c.a[j] = Rational(0);
                next.push_back(std::move(c));
            }
        }
        levels[j] = std::move(next);
    }
    // Every coefficient in levels[0] is zero, so each inequality reads 0 >= b; a positive b means
    // no lambda satisfies the system.
    for (const auto& q : levels[0])
        if (q.b > Rational(0)) return std::nullopt;
    std::vector<Rational> x(r, Rational(0));
    // Forward pass: levels[j + 1] mentions only lambda_0..lambda_j. With x_0..x_j-1 fixed, it
    // bounds x_j from below through positive coefficients and from above through negative ones,
    // and the elimination keeps lo <= hi. An unknown with no bound stays 0.
    for (std::size_t j = 0; j < r; ++j) {
        std::optional<Rational> lo, hi;
        for (const auto& q : levels[j + 1]) {
            if (q.a[j] == Rational(0)) continue;
            const Rational bound = (q.b - dot(q.a, x, j)) / q.a[j];
            if (q.a[j] > Rational(0)) {
                if (!lo || bound > *lo) lo = bound;
            } else if (!hi || bound < *hi) {
                hi = bound;
            }
        }
        if (lo && hi) {
            x[j] = (*lo + *hi) / Rational(2);
        } else if (lo) {
            x[j] = *lo;
        } else if (hi) {
            x[j] = *hi;
        }
    }
    return x;
}

}  // namespace

std::optional<std::vector<Rational>> quasi_homogeneous_weights(const Poly<Rational>& f) {
    const std::size_t n = f.variables.size();
    std::vector<std::vector<Rational>> alphas;
    for (const auto& t : f.terms) {
        std::vector<Rational> e(n, Rational(0));
        bool constant = true;
        for (std::size_t i = 0; i < n; ++i) {
            e[i] = Rational(static_cast<long>(t.monomial.exponent_or_zero(i)));
            constant = constant && t.monomial.exponent_or_zero(i) == 0;
        }
        // A constant term has no weighted degree to match, so it is left out of the equations.
        if (!constant) alphas.push_back(std::move(e));
    }
    if (alphas.empty()) return std::nullopt;
    // Rows alpha_k - alpha_0, brought to reduced row echelon form.
    std::vector<std::vector<Rational>> rows;
    // Example x^2 + y^3: the alphas (2, 0) and (0, 3) give the row (-2, 3). It reduces to (1,
    // -3/2), with column 0 as pivot and column 1 free.
    for (std::size_t k = 1; k < alphas.size(); ++k) {
        std::vector<Rational> r(n);
        for (std::size_t i = 0; i < n; ++i) r[i] = alphas[k][i] - alphas[0][i];
        rows.push_back(std::move(r));
    }
    std::vector<std::size_t> pivots;
    std::size_t top = 0;
    for (std::size_t c = 0; c < n && top < rows.size(); ++c) {
        std::size_t p = top;
        while (p < rows.size() && rows[p][c] == Rational(0)) ++p;
        if (p == rows.size()) continue;
        std::swap(rows[p], rows[top]);
        const Rational inv = Rational(1) / rows[top][c];
        for (auto& v : rows[top]) v *= inv;
        for (std::size_t q = 0; q < rows.size(); ++q) {
            if (q == top || rows[q][c] == Rational(0)) continue;
            const Rational factor = rows[q][c];
            for (std::size_t i = 0; i < n; ++i) rows[q][i] -= factor * rows[top][i];
        }
        pivots.push_back(c);
        ++top;
    }
    std::vector<std::size_t> free_columns;
    for (std::size_t c = 0; c < n; ++c)
        if (std::find(pivots.begin(), pivots.end(), c) == pivots.end()) free_columns.push_back(c);
    const std::size_t r = free_columns.size();
    // No free column leaves w = 0 as the only solution, so no positive weights exist.
    if (r == 0) return std::nullopt;
    // w = N lambda: a free weight is its lambda, a pivot weight minus the row
    // times lambda.  Scaling makes w > 0 the same as w >= 1.
    std::vector<std::vector<Rational>> N(n, std::vector<Rational>(r, Rational(0)));
    for (std::size_t k = 0; k < r; ++k) N[free_columns[k]][k] = Rational(1);
    for (std::size_t q = 0; q < pivots.size(); ++q)
        for (std::size_t k = 0; k < r; ++k) N[pivots[q]][k] = -rows[q][free_columns[k]];
    std::vector<Inequality> system;
    // Each weight w_i = N_i . lambda must be at least 1; the equations are homogeneous, so any
    // positive solution scales to one of these. In the example the rows are 3/2 lambda >= 1 and
    // lambda >= 1, which gives lambda = 1 and w = (3/2, 1).
    for (std::size_t i = 0; i < n; ++i) system.push_back({N[i], Rational(1)});
    const auto lambda = fourier_motzkin(std::move(system), r);
    if (!lambda) return std::nullopt;
    std::vector<Rational> w(n);
    for (std::size_t i = 0; i < n; ++i) w[i] = dot(N[i], *lambda, r);
    // alpha_0 is non-zero with non-negative entries and every w_i >= 1, so degree is positive. In
    // the example 2 * 3/2 = 3, and dividing gives w = (1/2, 1/3).
    const Rational degree = dot(alphas[0], w, n);
    for (auto& v : w) v /= degree;
    return w;
}

std::vector<Rational> singularity_spectrum(const Poly<Rational>& f) {
    const auto w = quasi_homogeneous_weights(f);
    if (!w) throw Error(ErrorCode::kDomainError, "not quasihomogeneous");
    const std::size_t n = f.variables.size();
    std::vector<Rational> out;
    for (const auto& beta : milnor_algebra_basis(f)) {
        Rational s(-1);
        // With w = (1/2, 1/3), basis exponents beta = (0, 0) and (0, 1) give -1/6 and 1/6.
        for (std::size_t i = 0; i < n; ++i) s += Rational(static_cast<long>(beta[i]) + 1) * (*w)[i];
        out.push_back(std::move(s));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tovalix

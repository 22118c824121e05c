// Floating-point solve of rational systems with exact iterative refinement.
#include "matrix/refined_solve.h"

#include <cmath>
#include <functional>
#include <limits>

#include "matrix/companion_library.h"
#include "matrix/lapack_lu.h"

namespace tovalix {

namespace {

constexpr int kChecks = 10;
constexpr double kPivotFloor = 1e-15;

// 1e-10 as an exact fraction of powers of ten, for the residual test.
const Rational& residual_tolerance() {
    static const Rational t(mpz_class(1), mpz_class("10000000000"));
    return t;
}

Rational absolute(const Rational& r) { return r < Rational(0) ? -r : r; }

// The common refinement loop: `correct` solves A d = r in doubles (false
// when it cannot), and x is corrected until the exact residual is small.
RefinedSolveResult refine(const RationalMatrix& a, const std::vector<Rational>& b, std::vector<double> x,
                          const std::function<bool(std::vector<double>&)>& correct) {
    // X holds the exact rational value of the current double iterate, and r holds its exact
    // residual; both are reused on every check.
    const std::size_t n = a.rows();
    std::vector<Rational> X(n), r(n);
    for (int check = 0; check < kChecks; ++check) {
        for (std::size_t k = 0; k < n; ++k) {
            // A NaN or an infinity cannot be turned into a Rational, so the whole solve fails at
            // once.
            if (!std::isfinite(x[k])) return {};
            X[k] = Rational(x[k]);
        }
        bool small = true;
        for (std::size_t j = 0; j < n; ++j) {
            Rational s = b[j];
            for (std::size_t k = 0; k < n; ++k)
                if (!a.at(j, k).is_zero() && !X[k].is_zero()) s = s - a.at(j, k) * X[k];
            // Every entry compared exactly: a numerator-only comparison once
            // let a large residual pass for a small one.
            if (!(absolute(s) < residual_tolerance())) small = false;
            r[j] = std::move(s);
        }
        if (small) {
            RefinedSolveResult res;
            res.solution = std::move(X);
            // check counts the corrections already applied, so an initial solve that already
            // passes reports 0.
            res.iterations = check;
            res.converged = true;
            return res;
        }
        std::vector<double> d(n);
        // The exact residual is rounded to doubles before the correction solve; only x itself
        // stays in doubles between checks.
        for (std::size_t j = 0; j < n; ++j) d[j] = r[j].to_double();
        // The correction solves A d = r in place, and a callback that reports failure ends the
        // solve with the failure result.
        if (!correct(d)) return {};
        for (std::size_t k = 0; k < n; ++k) x[k] += d[k];
    }
    return {};
}

}  // namespace

std::vector<double> lu_solve_double(const std::vector<std::vector<double>>& rows, const std::vector<std::size_t>& perm,
                                    std::size_t n, const std::vector<double>& v) {
    std::vector<double> w(n), y(n);
    // First applies the row permutation, then forward-substitutes with the unit lower factor,
    // whose multipliers sit below the diagonal of rows.
    for (std::size_t i = 0; i < n; ++i) w[i] = v[perm[i]];
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j) w[i] -= rows[i][j] * w[j];
    // Back substitution on the upper factor runs from the last row upward; each y[i] divides by
    // the stored pivot rows[i][i].
    for (std::size_t i = n; i-- > 0;) {
        double s = w[i];
        for (std::size_t j = i + 1; j < n; ++j) s -= rows[i][j] * y[j];
        y[i] = s / rows[i][i];
    }
    return y;
}

const LapackLu* lapack_lu() {
    // The lambda runs only once, so a failed lookup is cached as nullptr and every later call
    // returns nullptr without retrying.
    static const LapackLu* const table = []() -> const LapackLu* {
        static LapackLu functions{};
        auto* entry = reinterpret_cast<TovalixLapackEntry*>(companion_symbol(kLapackCompanion, kLapackEntry));
        if (entry == nullptr) return nullptr;
        entry(&functions);
        return &functions;
    }();
    return table;
}

RefinedSolveResult solve_iterative_refinement_lapack(const RationalMatrix& a, const std::vector<Rational>& b) {
    const std::size_t n = a.rows();
    if (a.cols() != n || b.size() != n || n < 8) return {};
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    const LapackLu* lapack = lapack_lu();
    if (lapack == nullptr) return {};
    const int N = static_cast<int>(n);
    std::vector<double> m(n * n), rhs(n);
    for (std::size_t i = 0; i < n; ++i) {
        // LAPACK expects column-major storage, so entry (i, j) goes to i + j * n.
        for (std::size_t j = 0; j < n; ++j) m[i + j * n] = a.at(i, j).to_double();
        rhs[i] = b[i].to_double();
    }
    std::vector<int> pivots(n);
    if (lapack->factor(N, m.data(), N, pivots.data()) != 0) return {};
    if (lapack->solve(N, m.data(), N, pivots.data(), rhs.data()) != 0) return {};
    // The factors m and pivots are captured by reference and reused for each correction, so every
    // correction costs one more dgetrs call and no new factorisation.
    return refine(a, b, rhs,
                  [&](std::vector<double>& d) { return lapack->solve(N, m.data(), N, pivots.data(), d.data()) == 0; });
}

RefinedSolveResult solve_iterative_refinement(const RationalMatrix& a, const std::vector<Rational>& b) {
    const std::size_t n = a.rows();
    if (a.cols() != n || b.size() != n) return {};
    if (n > 7) {
        RefinedSolveResult r = solve_iterative_refinement_lapack(a, b);
        // If the LAPACK attempt does not converge, it falls through to the own factorisation
        // below.
        if (r.converged) return r;
    }
    std::vector<std::vector<double>> rows(n, std::vector<double>(n));
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) rows[i][j] = a.at(i, j).to_double();
        v[i] = b[i].to_double();
    }
    std::vector<std::size_t> perm(n);
    for (std::size_t i = 0; i < n; ++i) perm[i] = i;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::fabs(rows[i][k]) > std::fabs(rows[p][k])) p = i;
        // The negated comparison also rejects a NaN pivot, since every comparison with NaN is
        // false.
        if (!(std::fabs(rows[p][k]) >= kPivotFloor)) return {};
        if (p != k) {
            // The whole row moves, including multipliers already stored in earlier columns, and
            // perm records which row of A now sits in position k.
            std::swap(rows[p], rows[k]);
            std::swap(perm[p], perm[k]);
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            const double f = rows[i][k] / rows[k][k];
            // The multiplier is stored where the eliminated zero would be, so rows ends up holding
            // L below the diagonal and U on and above it.
            rows[i][k] = f;
            for (std::size_t j = k + 1; j < n; ++j) rows[i][j] -= rows[k][j] * f;
        }
    }
    return refine(a, b, lu_solve_double(rows, perm, n, v), [&](std::vector<double>& d) {
        d = lu_solve_double(rows, perm, n, d);
        return true;
    });
}

}  // namespace tovalix

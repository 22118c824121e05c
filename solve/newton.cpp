// Newton's method for square systems of equations in BigFloat arithmetic.
#include "solve/newton.h"

#include <mpfr.h>

#include <utility>

#include "base/deadline.h"
#include "numeric/numeric_eval.h"

namespace tovalix {

namespace {

using F = BigFloat;

// Everything but the point is bound afresh for each evaluation.
std::vector<F> evaluate_all(const std::vector<Expr>& functions, const std::vector<std::string>& variables,
                            const std::vector<F>& x, std::size_t precision) {
    BigFloatBindings bindings;
    // Variables are bound by position, so x must have at least as many entries as variables;
    // fsolve_newton's size check guarantees exactly n of each.
    for (std::size_t j = 0; j < variables.size(); ++j) bindings.insert_or_assign(variables[j], x[j]);
    std::vector<F> values;
    values.reserve(functions.size());
    for (const Expr& f : functions) values.push_back(evaluate_bigfloat(f, bindings, precision));
    return values;
}

// An empty vector counts as all finite.
bool all_finite(const std::vector<F>& v) {
    for (const F& x : v) {
        if (!x.is_finite()) return false;
    }
    return true;
}

}  // namespace

NumericRootResult fsolve_newton(const std::vector<Expr>& functions, const std::vector<std::string>& variables,
                                const std::vector<BigFloat>& start, std::size_t precision,
                                std::size_t max_iterations) {
    NumericRootResult result;
    const std::size_t n = functions.size();
    if (variables.size() != n || start.size() != n) {
        result.message = "size mismatch: need |F| = |vars| = |guess|";
        return result;
    }
    // No step can run, so the answer is the same as running out of iterations, with iterations
    // left at 0.
    if (max_iterations == 0) {
        result.message = "max iterations reached (no convergence)";
        return result;
    }
    std::vector<F> x;
    x.reserve(n);
    for (const F& s : start) {
        // Each start value is rounded to nearest at the working precision, so every later
        // operation on x works at `precision` bits whatever precision the caller's values carry.
        F v(precision);
        mpfr_set(v.get(), s.get(), MPFR_RNDN);
        if (!v.is_finite()) {
            result.message = "the start point must be finite";
            return result;
        }
        x.push_back(std::move(v));
    }
    // result is captured by reference, so the copy returned keeps the iteration count and the
    // current x.
    auto converge = [&](std::vector<F> radii) {
        result.converged = true;
        result.values = x;
        result.radii = std::move(radii);
        return result;
    };
    // This is a relative difference step: for x_j = 3 it is 1e-20 · 4 = 4e-20, and near 0 it stays
    // close to 1e-20.
    const F h("1e-20", precision);
    const F one(1L, precision);
    F floor_(precision);
    // floor_ = 2^-precision (2^-256 at 256 bits). It keeps the settle bound nonzero for a
    // coordinate that converges to exactly 0.
    mpfr_set_ui_2exp(floor_.get(), 1, -static_cast<mpfr_exp_t>(precision), MPFR_RNDN);
    // The value is truncated: 256 bits gives 192, and 53 gives 39.
    const unsigned long settle_bits = static_cast<unsigned long>(precision * 3 / 4);

    // Counting starts at 1, so result.iterations is the number of iterations begun.
    for (std::size_t it = 1; it <= max_iterations; ++it) {
        // A step evaluates n functions and n^2 derivatives: read the clock each time.
        check_wall_clock_limit_now();
        result.iterations = it;
        std::vector<F> fx = evaluate_all(functions, variables, x, precision);
        if (!all_finite(fx)) {
            result.message = "non-finite residual";
            return result;
        }
        bool all_zero = true;
        for (const F& v : fx) all_zero = all_zero && v.is_zero();
        // An exactly zero residual is a root, so every radius is 0. With n = 0, fx is empty and
        // the solver converges here at once.
        if (all_zero) return converge(std::vector<F>(n, F(precision)));

        // Jacobian by forward differences, column by column.
        std::vector<std::vector<F>> jac(n, std::vector<F>(n, F(precision)));
        for (std::size_t j = 0; j < n; ++j) {
            const F step = h * (abs(x[j]) + one);
            // This is a copy moved along coordinate j only; x itself stays at the point where fx
            // was taken.
            std::vector<F> xs = x;
            xs[j] += step;
            std::vector<F> fs = evaluate_all(functions, variables, xs, precision);
            for (std::size_t k = 0; k < n; ++k) {
                // Entry (k, j) is (F_k(x + step·e_j) − F_k(x)) / step.
                jac[k][j] = (fs[k] - fx[k]) / step;
                if (!jac[k][j].is_finite()) {
                    result.message = "non-finite Jacobian";
                    return result;
                }
            }
        }
        std::vector<F> r;
        r.reserve(n);
        // The right-hand side is −F(x), so solving J·δ = r gives the Newton step directly.
        for (const F& v : fx) r.push_back(-v);
        // Gaussian elimination with partial pivoting.
        for (std::size_t c = 0; c < n; ++c) {
            // The pivot is the row at or below c with the largest |entry| in column c; the strict
            // > keeps the earlier row on a tie.
            std::size_t pivot = c;
            F best = abs(jac[c][c]);
            for (std::size_t row = c + 1; row < n; ++row) {
                F m = abs(jac[row][c]);
                if (m > best) {
                    best = std::move(m);
                    pivot = row;
                }
            }
            // Only an exact zero is rejected; a tiny pivot passes and may give a huge or
            // non-finite step, which is caught below.
            if (best.is_zero()) {
                result.message = "singular Jacobian";
                return result;
            }
            // The rows of jac and r are swapped together, so the system stays equivalent.
            std::swap(jac[c], jac[pivot]);
            std::swap(r[c], r[pivot]);
            for (std::size_t row = c + 1; row < n; ++row) {
                const F factor = jac[row][c] / jac[c][c];
                // The update starts at column c because these rows are already zero left of c.
                for (std::size_t l = c; l < n; ++l) jac[row][l] -= factor * jac[c][l];
                r[row] -= factor * r[c];
            }
        }
        std::vector<F> delta(n, F(precision));
        // `i-- > 0` walks from n−1 down to 0 without unsigned wrap-around, and skips the loop when
        // n is 0.
        for (std::size_t i = n; i-- > 0;) {
            F s = r[i];
            for (std::size_t l = i + 1; l < n; ++l) s -= jac[i][l] * delta[l];
            // jac[i][i] is the pivot chosen at step i; the later steps only change rows below it.
            delta[i] = s / jac[i][i];
        }
        bool settled = true;
        for (std::size_t j = 0; j < n; ++j) {
            // A non-finite step is reported with the same text as a non-finite Jacobian entry.
            if (!delta[j].is_finite()) {
                result.message = "non-finite Jacobian";
                return result;
            }
            x[j] += delta[j];
            F bound = abs(x[j]) + floor_;
            // bound = (|new x_j| + 2^-p) / 2^settle_bits. For p = 256 and x_j ≈ 1 it is about
            // 2^-192.
            mpfr_div_2ui(bound.get(), bound.get(), settle_bits, MPFR_RNDN);
            if (abs(delta[j]) > bound) settled = false;
        }
        if (settled) {
            // The step just taken confirms the point up to its own size.
            std::vector<F> radii;
            radii.reserve(n);
            // Each radius is the size of the step just taken, not a residual.
            for (F& d : delta) radii.push_back(abs(d));
            // One more check that the new point is inside the domain.
            if (!all_finite(evaluate_all(functions, variables, x, precision))) {
                result.message = "non-finite residual";
                return result;
            }
            return converge(std::move(radii));
        }
    }
    result.message = "max iterations reached (no convergence)";
    return result;
}

}  // namespace tovalix

// Sturm isolation of real eigenvalues with confirmed QR refinement.
#include "matrix/eigen_isolation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/error.h"
#include "base/resource_limits.h"
#include "expr/builders.h"
#include "matrix/charpoly.h"
#include "matrix/eigen_estimates.h"
#include "poly/sturm.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"

namespace tovalix {

namespace {


// The estimate as t / 10^12 with t = round(q 10^12); nothing for values a double cannot carry.
bool decimal_of(double q, Rational& out) {
    const double scaled = std::nearbyint(q * 1e12);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9e18) return false;
    out = Rational(mpz_class(static_cast<long>(scaled)), mpz_class("1000000000000"));
    return true;
}

// Replaces the interval's value by the estimate when a sign change across
// estimate +- 10^-12 inside the interval proves the root is there.
bool confirm(const PolynomialSign& square_free, RootInterval& interval, const Rational& estimate) {
    if (interval.exact) return false;
    if (!(interval.lo < estimate && estimate <= interval.hi)) return false;
    if (square_free.at(estimate) == 0) {
        interval.lo = interval.hi = estimate;
        interval.exact = true;
        return true;
    }
    const Rational eps(mpz_class(1), mpz_class("1000000000000"));
    Rational lo = estimate - eps, hi = estimate + eps;
    if (lo < interval.lo) lo = interval.lo;
    if (hi > interval.hi) hi = interval.hi;
    // The interval holds one simple root: a sign change of the square-free
    // part between two of its points puts that root between them.
    const int s_lo = square_free.at(lo), s_hi = square_free.at(hi);
    if (s_hi == 0) {
        interval.lo = interval.hi = hi;
        interval.exact = true;
        return true;
    }
    if (s_lo == 0 || s_lo == s_hi) return false;
    interval.lo = std::move(lo);
    interval.hi = std::move(hi);
    return true;
}

// Isolating intervals from floating-point estimates when every root of
// the square-free part q is real (a symmetric matrix): the estimates, merged
// where they agree to 1e-6 (a multiple eigenvalue), must be as many as the
// degree of q, and q must change sign across an interval of width/2 about
// each, the intervals disjoint; each then holds a root, so exactly one. False
// (nothing proved) otherwise, and the caller isolates by Sturm sequences.
bool bracket_estimates(const Poly<Rational>& q, const PolynomialSign& sign, std::vector<double> estimates, const Rational& width,
                       std::vector<RootInterval>& out) {
    const uint32_t degree = degree_in(q, 0);
    std::sort(estimates.begin(), estimates.end());
    std::vector<double> centres;
    for (std::size_t k = 0; k < estimates.size();) {
        std::size_t j = k + 1;
        double sum = estimates[k];
        while (j < estimates.size() && estimates[j] - estimates[j - 1] <= 1e-6 * (1 + std::fabs(estimates[j]))) {
            sum += estimates[j];
            ++j;
        }
        centres.push_back(sum / static_cast<double>(j - k));
        k = j;
    }
    if (centres.size() != degree) return false;
    const Rational quarter = width * Rational(1, 4);
    // Centres on a dyadic grid well below the width keep the rationals small.
    const double grid = std::ldexp(1.0, 40);
    std::vector<RootInterval> intervals;
    for (double c : centres) {
        const double scaled = std::nearbyint(c * grid);
        if (!std::isfinite(scaled) || std::fabs(scaled) > 9e18) return false;
        const Rational centre(mpz_class(static_cast<long>(scaled)), mpz_class(1) << 40);
        RootInterval iv{centre - quarter, centre + quarter, false};
        if (!intervals.empty() && !(intervals.back().hi < iv.lo)) return false;
        const int s_lo = sign.at(iv.lo), s_hi = sign.at(iv.hi);
        if (s_hi == 0) {
            iv.lo = iv.hi;
            iv.exact = true;
        } else if (s_lo == 0) {
            iv.hi = iv.lo;
            iv.exact = true;
        } else if (s_lo == s_hi) {
            return false;
        }
        intervals.push_back(std::move(iv));
    }
    out = std::move(intervals);
    return true;
}

}  // namespace

EigenvalueResult eigenvalues_sturm_qr(Context& ctx, const RationalMatrix& a, const std::string& var) {
    EigenvalueResult result;
    if (a.rows() != a.cols()) {
        result.method = "matrix must be square";
        return result;
    }
    const std::size_t n = a.rows();
    if (n <= 4) {
        EigenvalueResult exact = eigenvalues(ctx, a, var);
        if (exact.solved && !exact.values.empty()) return exact;
    }
    const Poly<Rational> p = charpoly(a, var);
    if (n == 0) {
        result.method = "Sturm sequence found no real roots (n=0)";
        return result;
    }
    const std::size_t bits = std::min<std::size_t>(kEigenIsolationBits, ResourceLimits::global().max_sturm_bisect_steps);
    const Rational width(mpz_class(1), mpz_class(1) << static_cast<mp_bitcnt_t>(bits));
    const Poly<Rational> square_free_poly = square_free_part(p);
    const PolynomialSign square_free(square_free_poly);
    std::vector<double> estimates;
    bool have_estimates = false;
    try {
        estimates = qr_eigenvalue_estimates(a);
        have_estimates = true;
    } catch (const Error& e) {
        // An entry beyond the double range: isolation alone, unrefined.
        if (e.code() != 300) throw;
    }
    std::vector<RootInterval> intervals;
    const bool bracketed = have_estimates && is_symmetric(a) && bracket_estimates(square_free_poly, square_free, estimates, width, intervals);
    if (!bracketed) intervals = isolate_real_roots(p, width);
    if (intervals.empty()) {
        result.method = "Sturm sequence found no real roots (n=" + std::to_string(n) + ")";
        return result;
    }
    std::vector<Rational> refined(intervals.size());
    std::vector<bool> taken(intervals.size(), false);
    for (double q : estimates) {
        Rational estimate;
        if (!decimal_of(q, estimate)) continue;
        for (std::size_t k = 0; k < intervals.size(); ++k) {
            if (taken[k] || intervals[k].exact) continue;
            if (confirm(square_free, intervals[k], estimate)) {
                taken[k] = true;
                refined[k] = estimate;
                break;
            }
        }
    }
    for (std::size_t k = 0; k < intervals.size(); ++k) {
        const RootInterval& iv = intervals[k];
        const Rational value = iv.exact ? iv.lo : taken[k] ? refined[k] : (iv.lo + iv.hi) * Rational(1, 2);
        result.values.push_back(make_number_node(ctx, value));
        result.approximations.emplace_back();
    }
    result.solved = false;
    result.method = std::string(bracketed ? "sign changes around QR estimates" : "Sturm sequence isolation") +
                    " (n=" + std::to_string(n) + ", width 2^-" + std::to_string(bits) + ")";
    if (have_estimates) result.method += " + QR refinement";
    return result;
}

EigenvalueResult eigenvalues_symmetric_sturm(Context& ctx, const RationalMatrix& a, const std::string& var) {
    if (!is_square_symmetric(a)) {
        EigenvalueResult r;
        r.method = "matrix is not symmetric";
        return r;
    }
    EigenvalueResult r = eigenvalues_sturm_qr(ctx, a, var);
    if (!r.values.empty()) {
        r.solved = false;
        r.method = "symmetric Sturm (n=" + std::to_string(a.rows()) + "): " + r.method;
    }
    return r;
}

}  // namespace tovalix

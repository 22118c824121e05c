// Sturm isolation of real eigenvalues with confirmed QR refinement.
#include "matrix/eigen_isolation.h"

#include <cmath>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "matrix/charpoly.h"
#include "matrix/eigen_estimates.h"
#include "matrix/sturm.h"
#include "poly/poly_content.h"

namespace tovalix {

namespace {

int sign_of(const Poly<Rational>& p, const Rational& x) {
    const Rational v = evaluate_univariate(p, x);
    return v.is_zero() ? 0 : (v.is_negative() ? -1 : 1);
}

// The estimate as t / 10^12 with t = round(q 10^12); nothing for values a double cannot carry.
bool decimal_of(double q, Rational& out) {
    const double scaled = std::nearbyint(q * 1e12);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9e18) return false;
    out = Rational(mpz_class(static_cast<long>(scaled)), mpz_class("1000000000000"));
    return true;
}

// Replaces the interval's value by the estimate when a sign change across
// estimate +- 10^-12 inside the interval proves the root is there.
bool confirm(const Poly<Rational>& square_free, RootInterval& interval, const Rational& estimate) {
    if (interval.exact) return false;
    if (!(interval.lo < estimate && estimate <= interval.hi)) return false;
    if (sign_of(square_free, estimate) == 0) {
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
    const int s_lo = sign_of(square_free, lo), s_hi = sign_of(square_free, hi);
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
    const Rational width(mpz_class(1), mpz_class(1) << kEigenIsolationBits);
    std::vector<RootInterval> intervals = isolate_real_roots(p, width);
    if (intervals.empty()) {
        result.method = "Sturm sequence found no real roots (n=" + std::to_string(n) + ")";
        return result;
    }
    const Poly<Rational> square_free = square_free_part(p);
    std::vector<Rational> refined(intervals.size());
    std::vector<bool> taken(intervals.size(), false);
    bool refinement_ran = false;
    try {
        const std::vector<double> estimates = qr_eigenvalue_estimates(a);
        refinement_ran = true;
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
    } catch (const Error& e) {
        // An entry beyond the double range: the isolated values stand unrefined.
        if (e.code() != 300) throw;
    }
    for (std::size_t k = 0; k < intervals.size(); ++k) {
        const RootInterval& iv = intervals[k];
        const Rational value = iv.exact ? iv.lo : taken[k] ? refined[k] : (iv.lo + iv.hi) * Rational(1, 2);
        result.values.push_back(make_number_node(ctx, value));
        result.approximations.emplace_back();
    }
    result.solved = false;
    result.method = "Sturm sequence isolation (n=" + std::to_string(n) + ", width 2^-" +
                    std::to_string(kEigenIsolationBits) + ")";
    if (refinement_ran) result.method += " + QR refinement";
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

// Brent's bracketing root finder for one expression in one variable.
#include "solve/brent.h"

#include <mpfr.h>

#include "base/deadline.h"
#include "numeric/numeric_eval.h"

namespace tovalix {

namespace {

using F = BigFloat;

F magnitude(const F& x) { return abs(x); }

}  // namespace

NumericRootResult fzero_brent(const Expr& f, const std::string& variable, const BigFloat& a0, const BigFloat& b0,
                              std::size_t precision, std::size_t max_iterations) {
    NumericRootResult result;
    BigFloatBindings bindings;
    auto eval = [&](const F& x) {
        bindings.insert_or_assign(variable, x);
        return evaluate_bigfloat(f, bindings, precision);
    };
    auto converge = [&](const F& root, F radius) {
        result.converged = true;
        result.values = {root};
        result.radii = {std::move(radius)};
        return result;
    };
    F a(precision), b(precision);
    mpfr_set(a.get(), a0.get(), MPFR_RNDN);
    mpfr_set(b.get(), b0.get(), MPFR_RNDN);
    if (!a.is_finite() || !b.is_finite()) {
        result.message = "the bracket ends must be finite numbers";
        return result;
    }
    F fa = eval(a), fb = eval(b);
    if (!fa.is_finite() || !fb.is_finite()) {
        result.message = "f is not a finite number at an end of the bracket";
        return result;
    }
    if (fa.is_zero()) return converge(a, F(precision));
    if (fb.is_zero()) return converge(b, F(precision));
    if ((fa.sign() < 0) == (fb.sign() < 0)) {
        result.message = "f(a) and f(b) must have opposite signs";
        return result;
    }
    // At a zero |f| shrinks with the bracket; at a pole it grows and at a
    // jump it stays. Anything above this share of the end values when the
    // bracket has closed is no zero (a root of any finite order, or with a
    // vertical tangent like cbrt, lies far below it).
    F vanish = magnitude(fa) > magnitude(fb) ? magnitude(fa) : magnitude(fb);
    mpfr_div_2ui(vanish.get(), vanish.get(), static_cast<unsigned long>(precision / 8), MPFR_RNDN);

    // Relative tolerance of the bracket, and an absolute one far below any
    // digit a root away from 0 has, so that a root at 0 is reached as well.
    const F t("1e-30", precision);
    F tiny(precision);
    mpfr_set_ui_2exp(tiny.get(), 1, -static_cast<mpfr_exp_t>(precision), MPFR_RNDN);

    F c = a, fc = fa;
    F d = b - a, e = d;
    const F two(2L, precision), three(3L, precision), one(1L, precision);
    for (std::size_t i = 1; i <= max_iterations; ++i) {
        check_wall_clock_limit();
        result.iterations = i;
        if ((fb.sign() > 0) == (fc.sign() > 0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (magnitude(fc) < magnitude(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const F tol1 = two * magnitude(b) * t + tiny;
        F xm = c - b;
        mpfr_div_2ui(xm.get(), xm.get(), 1, MPFR_RNDN);
        if (magnitude(xm) <= tol1 || fb.is_zero()) {
            if (fb.is_zero()) return converge(b, F(precision));
            if (magnitude(fb) > vanish) {
                result.message = "no root: f changes sign at a pole or jump, not at a zero";
                return result;
            }
            return converge(b, magnitude(c - b));
        }
        if (magnitude(e) >= tol1 && magnitude(fa) > magnitude(fb)) {
            const F s = fb / fa;
            F p(precision), q(precision);
            if (a == c) {
                p = two * xm * s;
                q = one - s;
            } else {
                const F qq = fa / fc, r = fb / fc;
                p = s * (two * xm * qq * (qq - r) - (b - a) * (r - one));
                q = (qq - one) * (r - one) * (s - one);
            }
            if (p.sign() > 0) q = -q;
            p = magnitude(p);
            const F min1 = three * xm * q - magnitude(tol1 * q);
            const F min2 = magnitude(e * q);
            if (two * p < (min1 < min2 ? min1 : min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = xm;
            }
        } else {
            d = xm;
            e = xm;
        }
        a = b;
        fa = fb;
        if (magnitude(d) > tol1) {
            b += d;
        } else if (xm.sign() >= 0) {
            b += tol1;
        } else {
            b -= tol1;
        }
        fb = eval(b);
        if (!fb.is_finite()) {
            result.message = "f is not a finite number inside the bracket";
            return result;
        }
    }
    result.message = "max iterations reached";
    return result;
}

}  // namespace tovalix

// Complete elliptic integrals of a modulus and the Jacobi elliptic functions by the descending Landen iteration.
#include "elliptic/jacobi_elliptic.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "elliptic/elliptic_support.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {

namespace {

// m = k^2 exactly: the square of a p-bit number fits in 2p bits.
BigFloat parameter_of(const BigFloat& k) {
    BigFloat m(2 * k.precision());
    mpfr_sqr(m.get(), k.get(), MPFR_RNDN);
    return m;
}

void require_modulus(const BigFloat& k, bool one_allowed, const char* what) {
    require_finite(k, what);
    const int c = mpfr_cmpabs_ui(k.get(), 1);
    if (c > 0) throw Error(ErrorCode::kDomainError, std::string(what) + ": the modulus k must satisfy |k| <= 1");
    if (c == 0 && !one_allowed) throw Error(ErrorCode::kDomainError, std::string(what) + ": K(k) is infinite at |k| = 1");
}

// am, sn, cn, dn for 0 < k < 1 at w bits (k' > 0 given alongside, computed
// without cancellation by the caller).
JacobiEllipticValues landen(const BigFloat& u_in, const BigFloat& k, const BigFloat& k_comp, std::size_t w, bool reduce) {
    BigFloat u = at_precision(u_in, w);
    if (reduce) {
        // am(u + 2nK) = am(u) + nπ, sn and cn change sign with n, dn keeps it:
        // the iteration below then runs on |u| <= K, where 2^n a_n u stays small.
        const long extra = std::max(0L, exponent_of(u_in));
        const std::size_t wk = w + static_cast<std::size_t>(extra) + 8;
        const BigFloat big_k = complete_elliptic_k(parameter_of(at_precision(k, wk)), wk);
        const BigFloat two_k = big_k + big_k;
        BigFloat n = at_precision(u_in, wk) / two_k;
        mpfr_round(n.get(), n.get());
        if (!n.is_zero()) {
            const BigFloat u0 = at_precision(u_in, wk) - n * two_k;
            JacobiEllipticValues r = landen(u0, k, k_comp, w, false);
            r.am = at_precision(at_precision(r.am, wk) + n * BigFloat::pi(wk), w);
            mpz_class turns;
            mpfr_get_z(turns.get_mpz_t(), n.get(), MPFR_RNDN);
            if (mpz_odd_p(turns.get_mpz_t())) {
                r.sn = -r.sn;
                r.cn = -r.cn;
            }
            return r;
        }
    }
    std::vector<BigFloat> a{BigFloat(1L, w)}, c{at_precision(k, w)};
    BigFloat b = at_precision(k_comp, w);
    long last_exponent = exponent_of(c.back());
    for (long i = 0;; ++i) {
        if (i > 4 * static_cast<long>(w) + 64) no_convergence();
        const BigFloat& ai = a.back();
        BigFloat next_a = ai + b;
        mpfr_div_2ui(next_a.get(), next_a.get(), 1, MPFR_RNDN);
        BigFloat next_c = ai - b;
        mpfr_div_2ui(next_c.get(), next_c.get(), 1, MPFR_RNDN);
        BigFloat next_b = sqrt(ai * b);
        a.push_back(std::move(next_a));
        c.push_back(std::move(next_c));
        b = std::move(next_b);
        // c_n shrinks quadratically until a_n and b_n agree to rounding; it
        // stops shrinking there, at about 2^-w.
        const long e = exponent_of(c.back());
        if (c.back().is_zero() || e < -static_cast<long>(w) ||
            (e < -static_cast<long>(w) / 2 && e >= last_exponent))
            break;
        last_exponent = e;
    }
    const std::size_t n = a.size() - 1;
    BigFloat phi = a[n] * u;
    mpfr_mul_2ui(phi.get(), phi.get(), n, MPFR_RNDN);
    for (std::size_t i = n; i >= 1; --i) {
        BigFloat s = c[i] / a[i] * sin(phi);
        if (mpfr_cmpabs_ui(s.get(), 1) > 0) mpfr_set_si(s.get(), s.sign(), MPFR_RNDN);
        BigFloat as(w);
        mpfr_asin(as.get(), s.get(), MPFR_RNDN);
        phi = phi + as;
        mpfr_div_2ui(phi.get(), phi.get(), 1, MPFR_RNDN);
    }
    JacobiEllipticValues r{phi, sin(phi), cos(phi), BigFloat(w)};
    // dn^2 = cn^2 + k'^2 sn^2: two nonnegative terms, no cancellation near
    // u = K for k close to 1, where 1 - k^2 sn^2 would lose k'.
    const BigFloat ks = k_comp * r.sn;
    r.dn = sqrt(r.cn * r.cn + ks * ks);
    return r;
}

JacobiEllipticValues values_at(const BigFloat& u, const BigFloat& k_signed, std::size_t p) {
    const BigFloat k = abs(k_signed);
    const std::size_t base = p + 32;
    if (k.is_zero()) {
        const BigFloat uu = at_precision(u, base);
        return {at_precision(uu, p), at_precision(sin(uu), p), at_precision(cos(uu), p), BigFloat(1L, p)};
    }
    const int c = mpfr_cmp_ui(k.get(), 1);
    if (c == 0) {
        const BigFloat uu = at_precision(u, base);
        BigFloat sh(base), ch(base), th(base), am(base);
        mpfr_sinh_cosh(sh.get(), ch.get(), uu.get(), MPFR_RNDN);
        mpfr_tanh(th.get(), uu.get(), MPFR_RNDN);
        mpfr_atan(am.get(), sh.get(), MPFR_RNDN);  // the Gudermannian
        const BigFloat sech = BigFloat(1L, base) / ch;
        return {at_precision(am, p), at_precision(th, p), at_precision(sech, p), at_precision(sech, p)};
    }
    if (c > 0) {
        // Reciprocal modulus: sn(u, k) = sn(ku, 1/k)/k, cn = dn(ku, 1/k), dn = cn(ku, 1/k).
        const std::size_t w = base + 8;
        const BigFloat kw = at_precision(k, w);
        const BigFloat inv = BigFloat(1L, w) / kw;
        const JacobiEllipticValues r = values_at(at_precision(u, w) * kw, inv, w);
        const BigFloat sn = r.sn / kw;
        BigFloat am(w);
        mpfr_atan2(am.get(), sn.get(), r.dn.get(), MPFR_RNDN);
        return {at_precision(am, p), at_precision(sn, p), at_precision(r.dn, p), at_precision(r.cn, p)};
    }
    // 0 < k < 1. k' = sqrt((1 - k)(1 + k)) without cancellation; as k' shrinks,
    // cn near u = K is k'-small while am sits near π/2, so buy those bits.
    std::size_t w = base;
    BigFloat one(1L, w + 2 * k.precision());
    BigFloat kc2 = (one - k) * (one + k);
    w += static_cast<std::size_t>(std::max(0L, -exponent_of(kc2)));
    const BigFloat kw = at_precision(k, w);
    BigFloat kc = sqrt(at_precision(kc2, w));
    const JacobiEllipticValues r = landen(u, kw, kc, w, true);
    return {at_precision(r.am, p), at_precision(r.sn, p), at_precision(r.cn, p), at_precision(r.dn, p)};
}

}  // namespace

BigFloat elliptic_k(const BigFloat& k, std::size_t precision) {
    require_modulus(k, false, "elliptic_k");
    return complete_elliptic_k(parameter_of(k), elliptic_precision(precision));
}

BigFloat elliptic_e(const BigFloat& k, std::size_t precision) {
    require_modulus(k, true, "elliptic_e");
    return complete_elliptic_e(parameter_of(k), elliptic_precision(precision));
}

JacobiEllipticValues jacobi_elliptic_values(const BigFloat& u, const BigFloat& k, std::size_t precision) {
    require_finite(u, "jacobi_elliptic");
    require_finite(k, "jacobi_elliptic");
    return values_at(u, k, elliptic_precision(precision));
}

BigFloat jacobi_amplitude(const BigFloat& u, const BigFloat& k, std::size_t precision) {
    return jacobi_elliptic_values(u, k, precision).am;
}
BigFloat jacobi_sn(const BigFloat& u, const BigFloat& k, std::size_t precision) {
    return jacobi_elliptic_values(u, k, precision).sn;
}
BigFloat jacobi_cn(const BigFloat& u, const BigFloat& k, std::size_t precision) {
    return jacobi_elliptic_values(u, k, precision).cn;
}
BigFloat jacobi_dn(const BigFloat& u, const BigFloat& k, std::size_t precision) {
    return jacobi_elliptic_values(u, k, precision).dn;
}

}  // namespace tovalix

// Jacobi's theta functions of a real argument and nome, and the nome-modulus conversions.
#include "elliptic/theta.h"

#include <mpfr.h>

#include <algorithm>
#include <string>

#include "base/error.h"
#include "elliptic/elliptic_support.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {

namespace {

using C = ComplexBigFloat;

// Builds the nome at p bits with its fourth root q4, which is filled only for q > 0 and otherwise
// stays zero; it is called back at whatever precision jacobi_theta_values asks for.
ThetaNome real_nome(const BigFloat& q, std::size_t p) {
    ThetaNome nome{complex_real(at_precision(q, p)), complex_zero(p)};
    if (q.sign() > 0) {
        BigFloat r(p);
        mpfr_rootn_ui(r.get(), nome.q.re.get(), 4, MPFR_RNDN);
        nome.q4.re = std::move(r);
    }
    return nome;
}

}  // namespace

// Computes all four thetas in one jacobi_theta_values call with a real z and returns the real part
// of the chosen one. Passing kind <= 2 asks the nome check for the narrower 0 <= q range.
BigFloat jacobi_theta(const BigFloat& z, const BigFloat& q, int kind, std::size_t precision) {
    if (kind < 1 || kind > 4) throw Error(ErrorCode::kInvalidArgument, "jacobi_theta: the kind must be 1, 2, 3 or 4");
    require_finite(z, "jacobi_theta");
    require_real_nome(q, kind <= 2, "jacobi_theta");
    const std::size_t p = elliptic_precision(precision);
    const BigFloat zq = q;
    const ThetaValues v = jacobi_theta_values(complex_real(z), [&zq](std::size_t w) { return real_nome(zq, w); }, p);
    switch (kind) {
        case 1: return v.t1.re;
        case 2: return v.t2.re;
        case 3: return v.t3.re;
        default: return v.t4.re;
    }
}

BigFloat jacobi_theta1(const BigFloat& z, const BigFloat& q, std::size_t precision) { return jacobi_theta(z, q, 1, precision); }
BigFloat jacobi_theta2(const BigFloat& z, const BigFloat& q, std::size_t precision) { return jacobi_theta(z, q, 2, precision); }
BigFloat jacobi_theta3(const BigFloat& z, const BigFloat& q, std::size_t precision) { return jacobi_theta(z, q, 3, precision); }
BigFloat jacobi_theta4(const BigFloat& z, const BigFloat& q, std::size_t precision) { return jacobi_theta(z, q, 4, precision); }

// BigFloat(bits) is zero here, as elliptic_nome's q(0) = 0 return shows, so these evaluate at z =
// 0.
BigFloat jacobi_theta2_zero(const BigFloat& q, std::size_t precision) {
    return jacobi_theta(BigFloat(elliptic_precision(precision)), q, 2, precision);
}
BigFloat jacobi_theta3_zero(const BigFloat& q, std::size_t precision) {
    return jacobi_theta(BigFloat(elliptic_precision(precision)), q, 3, precision);
}
BigFloat jacobi_theta4_zero(const BigFloat& q, std::size_t precision) {
    return jacobi_theta(BigFloat(elliptic_precision(precision)), q, 4, precision);
}

BigFloat elliptic_modulus_from_nome(const BigFloat& q, std::size_t precision) {
    require_real_nome(q, true, "elliptic_modulus_from_nome");
    const std::size_t p = elliptic_precision(precision);
    // The eight guard bits absorb the division and squaring before rounding back to p.
    const std::size_t w = p + 8;
    const BigFloat zq = q;
    const ThetaValues v = jacobi_theta_values(complex_real(BigFloat(w)), [&zq](std::size_t b) { return real_nome(zq, b); }, w);
    const BigFloat ratio = v.t2.re / v.t3.re;
    return at_precision(ratio * ratio, p);
}

BigFloat elliptic_nome(const BigFloat& k, std::size_t precision) {
    require_finite(k, "elliptic_nome");
    if (mpfr_cmpabs_ui(k.get(), 1) >= 0)
        throw Error(ErrorCode::kDomainError, "elliptic_nome: the modulus k must satisfy |k| < 1");
    const std::size_t p = elliptic_precision(precision);
    // k = 0 maps to the zero nome, which also keeps exponent_of away from a zero value.
    if (k.is_zero()) return BigFloat(p);
    // Enough bits that m = k^2 and m' = 1 - k^2 both keep their own digits:
    // the AGM of each integral forms the square root of one minus the other.
    std::size_t w = p + 32 + static_cast<std::size_t>(std::max(0L, -2 * exponent_of(k)));
    const BigFloat one(1L, w);
    BigFloat kk = at_precision(k, w);
    // The complement is formed as (1 - |k|)(1 + |k|), not 1 - k^2, so it does not cancel. When |k|
    // is near 1 its small exponent widens w further, and k, m and m' are then recomputed at the
    // final width.
    BigFloat m_comp = (one - abs(kk)) * (one + abs(kk));
    w += static_cast<std::size_t>(std::max(0L, -exponent_of(m_comp)));
    kk = at_precision(k, w);
    BigFloat m = kk * kk;
    m_comp = (BigFloat(1L, w) - abs(kk)) * (BigFloat(1L, w) + abs(kk));
    const BigFloat big_k = complete_elliptic_k(m, w);
    const BigFloat big_k_comp = complete_elliptic_k(m_comp, w);
    // q = exp(-π K(m')/K(m)), rounded to p bits only at the end.
    const BigFloat e = -(BigFloat::pi(w) * big_k_comp / big_k);
    return at_precision(exp(e), p);
}

}  // namespace tovalix

// E4, E6, η and j at a real nome, through their values at the point τ of the upper half plane.
#include "elliptic/modular_values.h"

#include <mpfr.h>

#include <algorithm>

#include "base/error.h"
#include "elliptic/elliptic_support.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {

namespace {

// τ with e^(2πiτ) = q for real 0 < |q| < 1: Re τ is 0 or 1/2.
ComplexBigFloat tau_of_real_nome(const BigFloat& q, std::size_t p) {
    // As q nears ±1, τ nears the real axis and the walk magnifies its error
    // by about 1/Im τ^2, so τ carries that many more bits.
    const BigFloat gap = BigFloat(1L, 2 * q.precision() + 2) - abs(q);
    const std::size_t w = p + 64 + static_cast<std::size_t>(2 * std::max(0L, -exponent_of(gap)));
    const BigFloat pi = BigFloat::pi(w);
    BigFloat im = -log(abs(at_precision(q, w))) / (pi + pi);
    BigFloat re(w);
    if (q.sign() < 0) mpfr_set_d(re.get(), 0.5, MPFR_RNDN);
    return {std::move(re), std::move(im)};
}

}  // namespace

BigFloat eisenstein_e4(const BigFloat& q, std::size_t precision) {
    require_real_nome(q, false, "eisenstein_e4");
    const std::size_t p = elliptic_precision(precision);
    if (q.is_zero()) return BigFloat(1L, p);
    return eisenstein_e4_at(tau_of_real_nome(q, p), p).re;
}

BigFloat eisenstein_e6(const BigFloat& q, std::size_t precision) {
    require_real_nome(q, false, "eisenstein_e6");
    const std::size_t p = elliptic_precision(precision);
    if (q.is_zero()) return BigFloat(1L, p);
    return eisenstein_e6_at(tau_of_real_nome(q, p), p).re;
}

BigFloat dedekind_eta(const BigFloat& q, std::size_t precision) {
    require_real_nome(q, true, "dedekind_eta");
    const std::size_t p = elliptic_precision(precision);
    if (q.is_zero()) return BigFloat(p);
    return dedekind_eta_at(tau_of_real_nome(q, p), p).re;
}

BigFloat j_invariant_from_nome(const BigFloat& q, std::size_t precision) {
    require_real_nome(q, false, "j_invariant_from_nome");
    if (q.is_zero()) throw Error(ErrorCode::kDivisionByZero, "j_invariant_from_nome: pole at q=0");
    const std::size_t p = elliptic_precision(precision);
    return klein_j_at(tau_of_real_nome(q, p), p).re;
}

}  // namespace tovalix

// E4, E6, Δ, η and j at a point of the upper half plane through theta constants in the fundamental domain.
#include "numeric/modular_functions.h"

#include <mpfr.h>

#include <algorithm>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "expr/function_names.h"
#include "numeric/bigfloat_functions.h"
#include "numeric/theta_series.h"

namespace tovalix {

namespace {

using C = ComplexBigFloat;

// More steps than any τ whose imaginary part a BigFloat can tell from zero
// needs; the walk gains at least a constant factor in Im τ every few steps.
constexpr std::size_t kMaxReductionSteps = 1u << 20;

// Bits the walk may cost: τ - n loses the digits of n, and the inversions of
// a τ close to the real axis magnify its error by up to 1/Im τ each.
std::size_t working_precision(const C& tau, std::size_t p) {
    const long low = std::max(0L, -exponent_of(tau.im));
    const long high = std::max(0L, complex_exponent(tau));
    return p + 64 + static_cast<std::size_t>(2 * low + high);
}

struct ThetaConstants {
    C t2, t3, t4;
};

ThetaConstants theta_constants(const C& tau, std::size_t w) {
    const ThetaValues v =
        jacobi_theta_values(complex_zero(w), [&tau](std::size_t b) { return theta_nome_of_tau(tau, b); }, w);
    return {v.t2, v.t3, v.t4};
}


C halved(C z) {
    mpfr_div_2ui(z.re.get(), z.re.get(), 1, MPFR_RNDN);
    mpfr_div_2ui(z.im.get(), z.im.get(), 1, MPFR_RNDN);
    return z;
}

// Π τ_j over the inversions of the walk: f(τ) = f(τ')/Π τ_j^k for weight k.
C automorphy_product(const ModularReduction& r, std::size_t w) {
    C prod = complex_one(w);
    for (const ModularStep& s : r.steps)
        if (s.invert) prod = complex_mul(prod, s.tau_before);
    return prod;
}

C carried_back(const C& value, const ModularReduction& r, long weight, std::size_t w) {
    return complex_div(value, complex_pow(automorphy_product(r, w), weight));
}

// η(τ) = e^(πiτ/12) Σ_{n in Z} (-1)^n e^(πiτ n(3n-1)): with Q = e^(2πiτ),
// q^(1/24) (1 + Σ_{n>=1} (-1)^n (Q^(n(3n-1)/2) + Q^(n(3n+1)/2))).
C eta_pentagonal(const C& tau, std::size_t w) {
    const BigFloat pi = BigFloat::pi(w);
    const C two_pi_i_tau{-(tau.im * pi * BigFloat(2L, w)), tau.re * pi * BigFloat(2L, w)};
    const C big_q = complex_exp(two_pi_i_tau);
    C pre = two_pi_i_tau;
    mpfr_div_ui(pre.re.get(), pre.re.get(), 24, MPFR_RNDN);
    mpfr_div_ui(pre.im.get(), pre.im.get(), 24, MPFR_RNDN);
    const C q3 = complex_pow(big_q, 3);
    C a = complex_one(w), step = big_q, qn = complex_one(w);  // Q^(n(3n-1)/2), Q^(3n+1), Q^n
    C sum = complex_one(w);
    for (long n = 1;; ++n) {
        if (n > kMaxSeriesTerms) no_convergence();
        a = complex_mul(a, step);
        step = complex_mul(step, q3);
        qn = complex_mul(qn, big_q);
        const C pair = complex_add(a, complex_mul(a, qn));
        sum = (n & 1) ? complex_sub(sum, pair) : complex_add(sum, pair);
        if (complex_exponent(pair) < -static_cast<long>(w) - 2 || complex_exponent(a) <= -(1L << 40)) break;
    }
    return complex_mul(complex_exp(pre), sum);
}

}  // namespace

ModularReduction reduce_to_fundamental_domain(const ComplexBigFloat& tau, std::size_t precision) {
    require_finite(tau.re, "modular form");
    require_finite(tau.im, "modular form");
    if (tau.im.sign() <= 0) throw Error(ErrorCode::kDomainError, "modular form: tau must lie in the upper half plane");
    const std::size_t w = elliptic_precision(precision);
    ModularReduction r{at_precision(tau, w), {}};
    const BigFloat one(1L, w);
    for (std::size_t i = 0;; ++i) {
        if (i > kMaxReductionSteps)
            throw Error(ErrorCode::kResourceLimit, "modular form: tau lies too close to the real axis");
        if ((i & 255) == 255) check_wall_clock_limit();
        BigFloat n = r.tau.re;
        mpfr_round(n.get(), n.get());
        if (!n.is_zero()) {
            if (mpfr_cmpabs_ui(n.get(), 1UL << 62) > 0)
                throw Error(ErrorCode::kResourceLimit, "modular form: the real part of tau is too large");
            const long shift = mpfr_get_si(n.get(), MPFR_RNDN);
            r.steps.push_back({shift, false, r.tau});
            r.tau.re = r.tau.re - n;
        }
        const BigFloat norm = r.tau.re * r.tau.re + r.tau.im * r.tau.im;
        if (!(norm < one)) break;
        r.steps.push_back({0, true, r.tau});
        r.tau = complex_neg(complex_div(complex_one(w), r.tau));
    }
    return r;
}

namespace {

// τ carried into the fundamental domain and the theta constants there: the
// start of every modular form below. p is the precision of the answer, w the
// working precision (with the bits the walk into the domain needs).
struct ReducedPoint {
    std::size_t p;
    std::size_t w;
    ModularReduction r;
    ThetaConstants t;
};

ReducedPoint reduced_point(const ComplexBigFloat& tau, std::size_t precision) {
    const std::size_t p = elliptic_precision(precision);
    const std::size_t w = working_precision(tau, p);
    ModularReduction r = reduce_to_fundamental_domain(tau, w);
    ThetaConstants t = theta_constants(r.tau, w);
    return {p, w, std::move(r), std::move(t)};
}

}  // namespace

ComplexBigFloat eisenstein_e4_at(const ComplexBigFloat& tau, std::size_t precision) {
    const auto [p, w, r, t] = reduced_point(tau, precision);
    const C s = complex_add(complex_add(complex_pow(t.t2, 8), complex_pow(t.t3, 8)), complex_pow(t.t4, 8));
    return at_precision(carried_back(halved(s), r, 4, w), p);
}

ComplexBigFloat eisenstein_e6_at(const ComplexBigFloat& tau, std::size_t precision) {
    const auto [p, w, r, t] = reduced_point(tau, precision);
    const C a = complex_pow(t.t2, 4), b = complex_pow(t.t3, 4), c = complex_pow(t.t4, 4);
    const C e6 = halved(complex_mul(complex_mul(complex_add(a, b), complex_add(b, c)), complex_sub(c, a)));
    return at_precision(carried_back(e6, r, 6, w), p);
}

ComplexBigFloat modular_discriminant_at(const ComplexBigFloat& tau, std::size_t precision) {
    const auto [p, w, r, t] = reduced_point(tau, precision);
    C d = complex_pow(complex_mul(complex_mul(t.t2, t.t3), t.t4), 8);
    mpfr_div_2ui(d.re.get(), d.re.get(), 8, MPFR_RNDN);
    mpfr_div_2ui(d.im.get(), d.im.get(), 8, MPFR_RNDN);
    return at_precision(carried_back(d, r, 12, w), p);
}

ComplexBigFloat klein_j_at(const ComplexBigFloat& tau, std::size_t precision) {
    const auto [p, w, r, t] = reduced_point(tau, precision);
    const C s = complex_add(complex_add(complex_pow(t.t2, 8), complex_pow(t.t3, 8)), complex_pow(t.t4, 8));
    const C d = complex_pow(complex_mul(complex_mul(t.t2, t.t3), t.t4), 8);
    return at_precision(complex_scale(complex_div(complex_pow(s, 3), d), 32), p);
}

ComplexBigFloat dedekind_eta_at(const ComplexBigFloat& tau, std::size_t precision) {
    const std::size_t p = elliptic_precision(precision);
    const std::size_t w = working_precision(tau, p);
    const ModularReduction r = reduce_to_fundamental_domain(tau, w);
    C factor = complex_one(w);
    long turns = 0;  // Σ n over the translations, in units of πi/12
    for (const ModularStep& s : r.steps) {
        if (s.invert) {
            const C minus_i_tau{s.tau_before.im, -s.tau_before.re};
            factor = complex_div(factor, complex_sqrt(minus_i_tau));
        } else {
            turns = (turns + s.shift % 24 + 24) % 24;
        }
    }
    BigFloat angle = BigFloat::pi(w) * BigFloat(turns, w);
    mpfr_div_ui(angle.get(), angle.get(), 12, MPFR_RNDN);
    factor = complex_mul(factor, C{cos(angle), sin(angle)});
    return at_precision(complex_mul(factor, eta_pentagonal(r.tau, w)), p);
}

const ModularFunction* find_modular_function(const std::string& name, std::size_t arity) {
    static const ModularFunction eta{&dedekind_eta_at, true, 0};
    static const ModularFunction j{&klein_j_at, false, 11};
    if (arity != 1) return nullptr;
    if (name == fn::DedekindEta) return &eta;
    if (name == fn::KleinJ) return &j;
    return nullptr;
}

}  // namespace tovalix

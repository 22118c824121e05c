// Weierstrass's elliptic functions through theta quotients on a reduced lattice, and the
// lattice of given invariants by the complex AGM.
#include "elliptic/weierstrass.h"

#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "base/error.h"
#include "elliptic/elliptic_support.h"
#include "elliptic/modular_values.h"
#include "elliptic/theta.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {

namespace {

using C = ComplexBigFloat;

// Extra working bits over the requested precision. with_retries and degenerate_value start at p
// plus these, and by_invariants adds them to the precision it asks of the lattice.
constexpr std::size_t kWeierstrassGuardBits = 64;
// A result that lost more than this to cancellation is computed again with
// the lost bits added.
constexpr long kWeierstrassTolerableLoss = 32;
// Once this many raises of the working precision have been tried, with_retries returns its value
// rounded to p even if it still lost more bits than tolerated. round counts from 0, so f runs at
// most five times.
constexpr int kWeierstrassMaxRetries = 4;

// Multiplication by i: (re + i im) i = -im + i re.
C times_i(const C& z) { return {-z.im, z.re}; }

C sinh_c(const C& z) { return complex_neg(times_i(complex_sin(times_i(z)))); }  // sinh z = -i sin(iz)
// cosh z = cos(iz).
C cosh_c(const C& z) { return complex_cos(times_i(z)); }

// An exact zero test on both parts. A tiny nonzero value counts as nonzero, so poles are found
// only where reduction lands exactly on a lattice point.
bool is_zero(const C& z) { return z.re.is_zero() && z.im.is_zero(); }

// `what` names the caller in the error thrown for a non-finite part.
void require_finite_c(const C& z, const char* what) {
    require_finite(z.re, what);
    require_finite(z.im, what);
}

// z at p bits with its exact value when p is at least its precision.
C widened(const C& z, std::size_t p) { return at_precision(z, std::max(p, std::max(z.re.precision(), z.im.precision()))); }

// The optimal AGM: of the two square roots the one nearer the arithmetic
// mean, so the iteration converges to the value whose π/M is a primitive period.
C complex_agm(C a, C b, std::size_t w) {
    // Flips the sign of b so that |a - b| <= |a + b| from the start. Each step below repeats this
    // rule when it picks the square root.
    if (complex_abs(complex_sub(a, b)) > complex_abs(complex_add(a, b))) b = complex_neg(b);
    // The relative exponent of a - b at the previous step. It starts at the largest long so the
    // stall test cannot fire on the first pass.
    long last = std::numeric_limits<long>::max();
    for (std::size_t i = 0;; ++i) {
        // An iteration cap of 8w + 64. Past it, no_convergence is called.
        if (i > 8 * w + 64) no_convergence();
        C d = complex_sub(a, b);
        // |a - b| shrinks quadratically until it reaches the rounding of a
        // and b, where it stops shrinking.
        const long e = complex_exponent(d) - complex_exponent(a);
        // The loop stops when a = b exactly, or when a - b is below 2^-w relative to a. It also
        // stops once past half precision if the exponent did not fall since the last step. For
        // example, with w = 128, a relative exponent of -70 twice in a row stops the loop.
        if (is_zero(d) || e < -static_cast<long>(w) || (e < -static_cast<long>(w) / 2 && e >= last)) break;
        last = e;
        // (a + b)/2. Halving shifts the exponent of each part.
        C next_a = complex_add(a, b);
        mpfr_div_2ui(next_a.re.get(), next_a.re.get(), 1, MPFR_RNDN);
        mpfr_div_2ui(next_a.im.get(), next_a.im.get(), 1, MPFR_RNDN);
        // The geometric mean √(ab). Its sign is fixed on the next line.
        C next_b = complex_sqrt(complex_mul(a, b));
        if (complex_abs(complex_sub(next_a, next_b)) > complex_abs(complex_add(next_a, next_b))) next_b = complex_neg(next_b);
        a = std::move(next_a);
        b = std::move(next_b);
    }
    // a agrees with b to the working precision at this point, so either would serve as the mean.
    return a;
}

// The roots of 4t^3 - g2 t - g3 by Cardano's formula, each refined by Newton steps.
std::array<C, 3> cubic_roots(const C& g2, const C& g3, std::size_t w) {
    // Dividing by 4 gives the depressed cubic t^3 + p t + q = 0, with p = -g2/4 and q = -g3/4.
    const C p = complex_div(complex_neg(g2), complex_real(BigFloat(4L, w)));
    const C q = complex_div(complex_neg(g3), complex_real(BigFloat(4L, w)));
    const C half_q = complex_div(q, complex_real(BigFloat(2L, w)));
    const C third_p = complex_div(p, complex_real(BigFloat(3L, w)));
    // d = (q/2)^2 + (p/3)^3. Its square root decides the Cardano cube.
    const C d = complex_add(complex_mul(half_q, half_q), complex_pow(third_p, 3));
    const C sd = complex_sqrt(d);
    C a = complex_sub(sd, half_q);
    const C a2 = complex_sub(complex_neg(half_q), sd);
    // Of -q/2 ± √d, the one larger in modulus is kept, so the cube root is not taken of a
    // difference that cancelled.
    if (complex_abs(a2) > complex_abs(a)) a = a2;
    const C log_a = complex_log(a);
    // The principal cube root, computed as exp(log(a)/3).
    const C u = complex_exp(complex_div(log_a, complex_real(BigFloat(3L, w))));
    // v = -p/(3u), so that u v = -p/3 as Cardano's formula needs.
    const C v = complex_div(complex_neg(third_p), u);
    // omega = -1/2 + i√3/2, a primitive cube root of unity, and omega2 is its conjugate. They are
    // built from √3 halved.
    BigFloat half(-0.5, w), h(3L, w);
    h = sqrt(h);
    mpfr_div_2ui(h.get(), h.get(), 1, MPFR_RNDN);
    const C omega{half, h}, omega2{half, -h};
    // The three roots u + v, ωu + ω²v and ω²u + ωv.
    std::array<C, 3> r{complex_add(u, v), complex_add(complex_mul(omega, u), complex_mul(omega2, v)),
                       complex_add(complex_mul(omega2, u), complex_mul(omega, v))};
    for (C& t : r) {
        // Three Newton steps on f(t) = 4t^3 - g2 t - g3 with f'(t) = 12t^2 - g2. The refinement
        // stops where f' is exactly zero.
        for (int i = 0; i < 3; ++i) {
            const C f = complex_sub(complex_sub(complex_scale(complex_pow(t, 3), 4), complex_mul(g2, t)), g3);
            const C df = complex_sub(complex_scale(complex_mul(t, t), 12), g2);
            if (is_zero(df)) break;
            t = complex_sub(t, complex_div(f, df));
        }
    }
    return r;
}

// Whether g2, g3 of a candidate basis match the wanted ones to about 40 bits,
// measured in the scale of the invariants' weights.
bool invariants_match(const std::pair<C, C>& got, const C& g2, const C& g3) {
    // g2 has weight 4 and g3 weight 6. So a3^(2/3) is in the scale of g2 and a2^1.5 in the scale
    // of g3. Either invariant alone can then set the tolerance when the other is zero.
    const double a2 = complex_abs(g2).to_double(), a3 = complex_abs(g3).to_double();
    const double scale2 = a2 + std::pow(a3, 2.0 / 3.0), scale3 = a3 + std::pow(a2, 1.5);
    const double e2 = complex_abs(complex_sub(got.first, g2)).to_double();
    const double e3 = complex_abs(complex_sub(got.second, g3)).to_double();
    // 1e-12 is about 2^-40. For example, g2 = 4 and g3 = 0 give scales 4 and 8, so tolerances of
    // 4e-12 and 8e-12.
    return e2 <= 1e-12 * scale2 && e3 <= 1e-12 * scale3;
}

// g2^3 - 27 g3^2 computed exactly enough to tell zero: the products of the
// operands' bits fit in three times their precision.
bool degenerate_invariants(const C& g2, const C& g3) {
    const std::size_t p = 3 * std::max({g2.re.precision(), g2.im.precision(), g3.re.precision(), g3.im.precision()}) + 16;
    const C a = widened(g2, p), b = widened(g3, p);
    const C d = complex_sub(complex_pow(a, 3), complex_scale(complex_mul(b, b), 27));
    // Only an exactly zero discriminant counts as degenerate. A nearly degenerate pair goes on to
    // the lattice path.
    return is_zero(d);
}

// z = z0 + m w1 + n w2 with z0 in the parallelogram centred at 0.
struct ReducedArgument {
    C z0;
    BigFloat m, n;
};

// Solves z/w1 = x + yτ for real x and y: y = Im(z/w1)/Im τ and x = Re(z/w1) - y Re τ. Both are
// rounded to the nearest integer. x becomes m, the multiple of w1, and y becomes n, the multiple
// of w2. Im τ must be nonzero, which period_lattice enforces.
ReducedArgument reduce_argument(const C& z, const PeriodLattice& lat, std::size_t w) {
    const C t = complex_div(lat.w2, lat.w1);
    const C r = complex_div(z, lat.w1);
    BigFloat y = r.im / t.im;
    BigFloat x = r.re - y * t.re;
    mpfr_round(y.get(), y.get());
    mpfr_round(x.get(), x.get());
    // The exact integers need as many more bits as they have digits.
    const std::size_t extra = static_cast<std::size_t>(std::max({0L, exponent_of(x), exponent_of(y)}));
    const std::size_t wz = w + extra + 8;
    const C w1 = widened(lat.w1, wz), w2 = widened(lat.w2, wz);
    const C xm{at_precision(x, wz), BigFloat(wz)}, yn{at_precision(y, wz), BigFloat(wz)};
    // The subtraction runs at the wider precision so that z0 keeps w bits after the cancellation
    // of z against m w1 + n w2.
    C z0 = complex_sub(complex_sub(widened(z, wz), complex_mul(xm, w1)), complex_mul(yn, w2));
    return {at_precision(z0, w), std::move(x), std::move(y)};
}

struct LatticeThetas {
    C tau;
    C w1;
    ThetaValues at_v;    // θ's at v0 = π z0/w1
    ThetaValues at_zero; // θ's at 0
    C v0;
};

// Computes τ = w2/w1 and v0 = π z0/w1, and the Jacobi thetas at v0 and at 0. The caller works at
// precision w throughout.
LatticeThetas lattice_thetas(const C& z0, const PeriodLattice& lat, std::size_t w) {
    LatticeThetas t;
    t.w1 = widened(lat.w1, w);
    t.tau = complex_div(widened(lat.w2, w), t.w1);
    const BigFloat pi = BigFloat::pi(w);
    t.v0 = complex_div(complex_mul(complex_real(pi), widened(z0, w)), t.w1);
    const C tau = t.tau;
    // The theta routine asks for the nome at whatever bit count it needs. The lambda holds its own
    // copy of τ.
    const ThetaNomeSource nome = [tau](std::size_t b) { return theta_nome_of_tau(tau, b); };
    t.at_v = jacobi_theta_values(t.v0, nome, w);
    t.at_zero = jacobi_theta_values(complex_zero(w), nome, w);
    return t;
}

// at_origin picks the message. It is set when z itself is zero, rather than a nonzero lattice
// point.
[[noreturn]] void pole(const char* what, bool at_origin) {
    throw Error(ErrorCode::kDivisionByZero,
                std::string(what) + (at_origin ? ": pole at z=0" : ": pole at a lattice point"));
}

// Runs `f(w)` (returning the value and the magnitude of its largest part)
// until the value keeps all but kWeierstrassTolerableLoss of its bits.
template <class F>
C with_retries(std::size_t p, F f) {
    // Each round starts from p plus the guard bits, not from the last w, so a retry uses only the
    // loss measured in the round before.
    std::size_t w = p + kWeierstrassGuardBits;
    for (int round = 0;; ++round) {
        auto [value, largest] = f(w);
        const long e = complex_exponent(value);
        // The bits lost to cancellation. For example, a largest part near 2^10 and a value near
        // 2^-30 lose 40 > 32 bits, so the next round runs at p + 64 + 40.
        const long lost = largest - e;
        // An exact zero has no exponent to compare, so it is returned at once.
        if (is_zero(value) || lost <= kWeierstrassTolerableLoss || round == kWeierstrassMaxRetries) return at_precision(value, p);
        w = p + kWeierstrassGuardBits + static_cast<std::size_t>(lost);
    }
}

C p_of_lattice(const C& z, const PeriodLattice& lat, std::size_t p) {
    return with_retries(p, [&](std::size_t w) {
        const ReducedArgument r = reduce_argument(z, lat, w);
        // r.z0 is zero only when z reduced exactly onto a lattice point.
        if (is_zero(r.z0)) pole("weierstrass_p", is_zero(z));
        const LatticeThetas t = lattice_thetas(r.z0, lat, w);
        const BigFloat pi = BigFloat::pi(w);
        const C scale = complex_div(complex_real(pi), t.w1);  // π/w1
        const C scale2 = complex_mul(scale, scale);
        const ThetaValues& o = t.at_zero;
        // e1 = (π/w1)^2 (θ2^4 + 2θ4^4)/3 from the theta constants at 0.
        const C e1 = complex_div(
            complex_mul(scale2, complex_add(complex_pow(o.t2, 4), complex_scale(complex_pow(o.t4, 4), 2))),
            complex_real(BigFloat(3L, w)));
        // ℘ is e1 plus (π/w1)^2 times the square of θ3(0)θ4(0)θ2(v0)/θ1(v0).
        const C ratio = complex_div(complex_mul(complex_mul(o.t3, o.t4), t.at_v.t2), t.at_v.t1);
        const C x = complex_mul(scale2, complex_mul(ratio, ratio));
        // The exponent of the larger of the two terms lets with_retries see how far their sum
        // cancelled.
        return std::pair<C, long>{complex_add(e1, x), std::max(complex_exponent(e1), complex_exponent(x))};
    });
}

C p_prime_of_lattice(const C& z, const PeriodLattice& lat, std::size_t p) {
    return with_retries(p, [&](std::size_t w) {
        const ReducedArgument r = reduce_argument(z, lat, w);
        if (is_zero(r.z0)) pole("weierstrass_p_prime", is_zero(z));
        const LatticeThetas t = lattice_thetas(r.z0, lat, w);
        const C scale = complex_div(complex_real(BigFloat::pi(w)), t.w1);
        const ThetaValues& o = t.at_zero;
        const ThetaValues& a = t.at_v;
        // ℘' = -2 (π/w1)^3 θ2θ3θ4(v0) (θ2θ3θ4(0))^2 / θ1(v0)^3.
        const C c = complex_mul(complex_mul(o.t2, o.t3), o.t4);
        const C num = complex_mul(complex_mul(complex_mul(a.t2, a.t3), a.t4), complex_mul(c, c));
        const C val = complex_scale(complex_div(complex_mul(complex_pow(scale, 3), num), complex_pow(a.t1, 3)), -2);
        // A single product has no cancellation. Reporting the value itself as the largest part
        // means no retry happens.
        return std::pair<C, long>{val, complex_exponent(val)};
    });
}

// η1 = ζ(w1/2) = -π^2 θ1'''(0)/(6 w1 θ1'(0)).
C eta1_of(const LatticeThetas& t, std::size_t w) {
    // θ1'(0) and θ1'''(0) come straight from τ, independent of z.
    const ThetaOneDerivatives d = jacobi_theta1_derivatives_at_zero(t.tau, w);
    const BigFloat pi = BigFloat::pi(w);
    const C num = complex_mul(complex_real(pi * pi), d.d3);
    return complex_neg(complex_div(num, complex_scale(complex_mul(t.w1, d.d1), 6)));
}

C zeta_of_lattice(const C& z, const PeriodLattice& lat, std::size_t p) {
    return with_retries(p, [&](std::size_t w) {
        const ReducedArgument r = reduce_argument(z, lat, w);
        if (is_zero(r.z0)) pole("weierstrass_zeta", is_zero(z));
        const LatticeThetas t = lattice_thetas(r.z0, lat, w);
        const C eta1 = eta1_of(t, w);
        const C zw = widened(z, w);
        // 2 η1 z / w1 uses the unreduced z, so the lattice shift is carried here and in the -2in
        // term rather than in z0.
        const C linear = complex_div(complex_scale(complex_mul(eta1, zw), 2), t.w1);
        // θ1'/θ1 at v = v0 + mπ + nπτ is θ1'/θ1(v0) - 2in.
        const C n_part{BigFloat(w), -(at_precision(r.n, w) + at_precision(r.n, w))};
        const C log_deriv = complex_add(complex_div(t.at_v.t1_prime, t.at_v.t1), n_part);
        const C quotient = complex_mul(complex_div(complex_real(BigFloat::pi(w)), t.w1), log_deriv);
        // The two terms can cancel, so the larger exponent is passed for the loss test.
        return std::pair<C, long>{complex_add(linear, quotient),
                                  std::max(complex_exponent(linear), complex_exponent(quotient))};
    });
}

C sigma_of_lattice(const C& z, const PeriodLattice& lat, std::size_t p) {
    // σ has a zero at the origin, not a pole, and it is returned without any lattice work.
    if (is_zero(z)) return complex_zero(p);
    return with_retries(p, [&](std::size_t w) {
        const ReducedArgument r = reduce_argument(z, lat, w);
        const LatticeThetas t = lattice_thetas(r.z0, lat, w);
        const C eta1 = eta1_of(t, w);
        const C zw = widened(z, w);
        // θ1(v0 + mπ + nπτ) = (-1)^(m+n) q^(-n^2) e^(-2inv0) θ1(v0), q = e^(iπτ).
        const BigFloat pi = BigFloat::pi(w);
        const BigFloat n = at_precision(r.n, w);
        const C i_pi_tau = times_i(complex_mul(complex_real(pi), t.tau));
        // The exponent starts as η1 z^2/w1 with the unreduced z. The next two lines subtract n^2
        // iπτ and 2n i v0 from the theta shift.
        C expo = complex_div(complex_mul(eta1, complex_mul(zw, zw)), t.w1);
        expo = complex_sub(expo, complex_mul(complex_real(n * n), i_pi_tau));
        expo = complex_sub(expo, complex_mul(complex_real(n + n), times_i(t.v0)));
        // σ = (w1/π) e^expo θ1(v0)/θ1'(0), up to the sign of (-1)^(m+n).
        C val = complex_mul(complex_div(t.w1, complex_real(pi)), complex_exp(expo));
        val = complex_mul(val, complex_div(t.at_v.t1, t.at_zero.t1_prime));
        // (m + n)/2 is an integer only when m + n is even. For example, m = 1 and n = 2 give 1.5,
        // so the value is negated.
        BigFloat parity = at_precision(r.m, w) + n;
        mpfr_div_2ui(parity.get(), parity.get(), 1, MPFR_RNDN);
        if (!mpfr_integer_p(parity.get())) val = complex_neg(val);
        return std::pair<C, long>{val, complex_exponent(val)};
    });
}

// The degenerate lattice g2^3 = 27 g3^2: a = -3g3/(2g2), s = √(3a).
struct Degenerate {
    C a, s;
    // Set when g2 = g3 = 0, where a and s are zero and the Laurent leading terms are exact.
    bool zero = false;  // g2 = g3 = 0
};

Degenerate degenerate_of(const C& g2, const C& g3, std::size_t w) {
    Degenerate d;
    if (is_zero(g2) && is_zero(g3)) {
        d.zero = true;
        d.a = complex_zero(w);
        d.s = complex_zero(w);
        return d;
    }
    // g2 is nonzero here, because g2 = 0 with g2^3 = 27 g3^2 forces g3 = 0, the case above. For
    // example, g2 = 12 and g3 = -8 give a = 1 and s = √3.
    d.a = complex_div(complex_scale(widened(g3, w), -3), complex_scale(widened(g2, w), 2));
    d.s = complex_sqrt(complex_scale(d.a, 3));
    return d;
}

// The order of these enumerators indexes the name table in which_name.
enum class Which { p, p_prime, zeta, sigma };

// The user-facing names of the four functions, in the order of Which.
const char* which_name(Which which) {
    static const char* const names[] = {"weierstrass_p", "weierstrass_p_prime", "weierstrass_zeta",
                                        "weierstrass_sigma"};
    return names[static_cast<int>(which)];
}

C of_lattice(Which which, const C& z, const PeriodLattice& lattice, std::size_t p) {
    switch (which) {
        case Which::p: return p_of_lattice(z, lattice, p);
        case Which::p_prime: return p_prime_of_lattice(z, lattice, p);
        case Which::zeta: return zeta_of_lattice(z, lattice, p);
        case Which::sigma: return sigma_of_lattice(z, lattice, p);
    }
    // Reached only for a value outside the four enumerators.
    return complex_zero(p);
}

C degenerate_value(Which which, const C& z, const C& g2, const C& g3, std::size_t p) {
    const std::size_t w = p + kWeierstrassGuardBits;
    const Degenerate d = degenerate_of(g2, g3, w);
    const C zw = widened(z, w);
    // ℘, ℘' and ζ have a pole at 0. σ is simply zero there.
    if (which != Which::sigma && is_zero(z)) pole(which_name(which), true);
    const C one = complex_one(w);
    C r;
    if (d.zero) {
        switch (which) {
            // With g2 = g3 = 0: ℘ = 1/z^2, ℘' = -2/z^3, ζ = 1/z and σ = z.
            case Which::p: r = complex_div(one, complex_mul(zw, zw)); break;
            case Which::p_prime: r = complex_scale(complex_div(one, complex_pow(zw, 3)), -2); break;
            case Which::zeta: r = complex_div(one, zw); break;
            case Which::sigma: r = zw; break;
        }
        return at_precision(r, p);
    }
    const C sz = complex_mul(d.s, zw);
    const C sh = sinh_c(sz), ch = cosh_c(sz);
    switch (which) {
        case Which::p:
            // ℘ = a + s^2/sinh^2(sz). For g2 = 12 and g3 = -8 this is 1 + 3/sinh^2(√3 z).
            r = complex_add(d.a, complex_div(complex_mul(d.s, d.s), complex_mul(sh, sh)));
            break;
        case Which::p_prime:
            r = complex_scale(complex_div(complex_mul(complex_pow(d.s, 3), ch), complex_pow(sh, 3)), -2);
            break;
        case Which::zeta:
            r = complex_add(complex_neg(complex_mul(d.a, zw)), complex_div(complex_mul(d.s, ch), sh));
            break;
        case Which::sigma: {
            // σ = e^(-a z^2/2) sinh(sz)/s. The halving of a z^2 is done by exponent shifts on both
            // parts.
            C e = complex_mul(d.a, complex_mul(zw, zw));
            mpfr_div_2ui(e.re.get(), e.re.get(), 1, MPFR_RNDN);
            mpfr_div_2ui(e.im.get(), e.im.get(), 1, MPFR_RNDN);
            r = complex_div(complex_mul(complex_exp(complex_neg(e)), sh), d.s);
            break;
        }
    }
    return at_precision(r, p);
}

C by_invariants(Which which, const C& z, const C& g2, const C& g3, std::size_t precision) {
    require_finite_c(z, "weierstrass");
    require_finite_c(g2, "weierstrass");
    require_finite_c(g3, "weierstrass");
    const std::size_t p = elliptic_precision(precision);
    // Degenerate invariants are handled before the lattice, since lattice_from_invariants throws
    // on them.
    if (degenerate_invariants(g2, g3)) return degenerate_value(which, z, g2, g3, p);
    if (which == Which::sigma && is_zero(z)) return complex_zero(p);
    // Reducing a large z multiplies big integers by the periods. So the lattice gets one more bit
    // per binary digit of |z| above 1. For example, |z| near 2^20 adds 20 bits, and a negative
    // exponent adds none.
    const std::size_t wz = std::max(0L, complex_exponent(z));
    return of_lattice(which, z, lattice_from_invariants(g2, g3, p + kWeierstrassGuardBits + wz), p);
}

BigFloat real_by_invariants(Which which, const BigFloat& z, const BigFloat& g2, const BigFloat& g3, std::size_t precision) {
    // The computation runs in the complex path, and only the real part is kept.
    return by_invariants(which, complex_real(z), complex_real(g2), complex_real(g3), precision).re;
}

}  // namespace

PeriodLattice period_lattice(const ComplexBigFloat& w1_in, const ComplexBigFloat& w2_in, std::size_t precision) {
    require_finite_c(w1_in, "period_lattice");
    require_finite_c(w2_in, "period_lattice");
    // Only an exactly zero period is rejected here.
    if (is_zero(w1_in) || is_zero(w2_in)) throw Error(ErrorCode::kDomainError, "period_lattice: a period is zero");
    const std::size_t p = elliptic_precision(precision);
    C w1 = widened(w1_in, p), w2 = widened(w2_in, p);
    C tau = complex_div(w2, w1);
    // A real τ means w1 and w2 lie on one line through 0.
    if (tau.im.is_zero())
        throw Error(ErrorCode::kDomainError,
                    "period_lattice: the periods are linearly dependent over the reals and span no lattice");
    // Swaps the periods so that Im(w2/w1) > 0, the upper half plane that the reduction expects.
    if (tau.im.sign() < 0) {
        std::swap(w1, w2);
        tau = complex_div(w2, w1);
    }
    // Each recorded step of the reduction of τ is applied to the basis. An invert maps (w1, w2) to
    // (w2, -w1), sending τ to -1/τ. A shift replaces w2 by w2 - s w1, sending τ to τ - s. The
    // lattice stays the same throughout.
    const ModularReduction r = reduce_to_fundamental_domain(tau, p);
    for (const ModularStep& s : r.steps) {
        if (s.invert) {
            C old_w1 = std::move(w1);
            w1 = w2;
            w2 = complex_neg(old_w1);
        } else {
            w2 = complex_sub(w2, complex_mul(complex_real(BigFloat(s.shift, p)), w1));
        }
    }
    return {std::move(w1), std::move(w2)};
}

std::pair<ComplexBigFloat, ComplexBigFloat> lattice_invariants(const ComplexBigFloat& w1, const ComplexBigFloat& w2,
                                                               std::size_t precision) {
    const std::size_t p = elliptic_precision(precision);
    // Sixteen bits above p guard the Eisenstein sums, which are rounded back to p at the end.
    const std::size_t w = p + 16;
    const PeriodLattice lat = period_lattice(w1, w2, w);
    const C tau = complex_div(lat.w2, lat.w1);
    const BigFloat pi = BigFloat::pi(w);
    const C s = complex_div(complex_real(pi), lat.w1);  // π/w1
    const C s4 = complex_pow(s, 4);
    // g2 = (4/3)(π/w1)^4 E4(τ) and g3 = (8/27)(π/w1)^6 E6(τ), with τ from the reduced basis.
    const C g2 = complex_div(complex_scale(complex_mul(s4, eisenstein_e4_at(tau, w)), 4), complex_real(BigFloat(3L, w)));
    const C g3 = complex_div(complex_scale(complex_mul(complex_mul(s4, complex_mul(s, s)), eisenstein_e6_at(tau, w)), 8),
                             complex_real(BigFloat(27L, w)));
    return {at_precision(g2, p), at_precision(g3, p)};
}

PeriodLattice lattice_from_invariants(const ComplexBigFloat& g2, const ComplexBigFloat& g3, std::size_t precision) {
    require_finite_c(g2, "lattice_from_invariants");
    require_finite_c(g3, "lattice_from_invariants");
    if (degenerate_invariants(g2, g3))
        throw Error(ErrorCode::kDomainError, "lattice_from_invariants: g2^3 = 27 g3^2 spans no lattice");
    const std::size_t p = elliptic_precision(precision);
    // Thirty-two bits above p for the roots and the AGM. The basis found is reduced at p at the
    // end.
    const std::size_t w = p + 32;
    const C a = widened(g2, w), b = widened(g3, w);
    const std::array<C, 3> e = cubic_roots(a, b, w);
    const BigFloat pi = BigFloat::pi(w);
    std::array<C, 3> period;
    // Each root e_i gives a candidate period π/AGM(√(e_i - e_j), √(e_i - e_k)), with j and k the
    // other two roots in cyclic order.
    for (int i = 0; i < 3; ++i) {
        const C& ei = e[static_cast<std::size_t>(i)];
        const C& ej = e[static_cast<std::size_t>((i + 1) % 3)];
        const C& ek = e[static_cast<std::size_t>((i + 2) % 3)];
        const C m = complex_agm(complex_sqrt(complex_sub(ei, ej)), complex_sqrt(complex_sub(ei, ek)), w);
        period[static_cast<std::size_t>(i)] = complex_div(complex_real(pi), m);
    }
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pr : pairs) {
        const C& u = period[static_cast<std::size_t>(pr[0])];
        const C& v = period[static_cast<std::size_t>(pr[1])];
        const C t = complex_div(v, u);
        // A pair whose ratio has its imaginary part 40 bits below its modulus is taken as
        // collinear, spanning no lattice.
        if (exponent_of(t.im) < complex_exponent(t) - 40) continue;  // collinear
        // The first pair whose invariants, recomputed at 96 bits, match g2 and g3 is returned as a
        // reduced basis at p.
        if (invariants_match(lattice_invariants(u, v, 96), g2, g3)) return period_lattice(u, v, p);
    }
    throw Error(ErrorCode::kConvergenceFailure, "lattice_from_invariants: no period basis reproduces g2 and g3");
}

// Each complex entry point passes its function tag and its arguments to by_invariants.
ComplexBigFloat weierstrass_p(const ComplexBigFloat& z, const ComplexBigFloat& g2, const ComplexBigFloat& g3,
                              std::size_t precision) {
    return by_invariants(Which::p, z, g2, g3, precision);
}
ComplexBigFloat weierstrass_p_prime(const ComplexBigFloat& z, const ComplexBigFloat& g2, const ComplexBigFloat& g3,
                                    std::size_t precision) {
    return by_invariants(Which::p_prime, z, g2, g3, precision);
}
ComplexBigFloat weierstrass_zeta(const ComplexBigFloat& z, const ComplexBigFloat& g2, const ComplexBigFloat& g3,
                                 std::size_t precision) {
    return by_invariants(Which::zeta, z, g2, g3, precision);
}
ComplexBigFloat weierstrass_sigma(const ComplexBigFloat& z, const ComplexBigFloat& g2, const ComplexBigFloat& g3,
                                  std::size_t precision) {
    return by_invariants(Which::sigma, z, g2, g3, precision);
}

// The real entry points go through the complex computation and return its real part.
BigFloat weierstrass_p(const BigFloat& z, const BigFloat& g2, const BigFloat& g3, std::size_t precision) {
    return real_by_invariants(Which::p, z, g2, g3, precision);
}
BigFloat weierstrass_p_prime(const BigFloat& z, const BigFloat& g2, const BigFloat& g3, std::size_t precision) {
    return real_by_invariants(Which::p_prime, z, g2, g3, precision);
}
BigFloat weierstrass_zeta(const BigFloat& z, const BigFloat& g2, const BigFloat& g3, std::size_t precision) {
    return real_by_invariants(Which::zeta, z, g2, g3, precision);
}
BigFloat weierstrass_sigma(const BigFloat& z, const BigFloat& g2, const BigFloat& g3, std::size_t precision) {
    return real_by_invariants(Which::sigma, z, g2, g3, precision);
}

}  // namespace tovalix

// Special values of the complete elliptic integrals and of the number sequences Harmonic, fibonacci, BernoulliB, eta, beta.
#include "simplify/special/pass_elliptic_sequences.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "expr/builders.h"
#include "simplify/predicates.h"
#include "simplify/special/pass_walk.h"

namespace tovalix {

namespace {

using special_detail::number_value;
using special_detail::pi_call;

// Sum_{i=lo}^{hi-1} 1/i as an unreduced fraction p/q, by binary splitting.
void harmonic_split(unsigned long lo, unsigned long hi, mpz_class& p, mpz_class& q) {
    if (hi - lo == 1) {
        p = 1;
        q = lo;
        return;
    }
    unsigned long mid = lo + (hi - lo) / 2;
    mpz_class p2, q2;
    harmonic_split(lo, mid, p, q);
    harmonic_split(mid, hi, p2, q2);
    p = p * q2 + p2 * q;
    q *= q2;
}

// Denominator of B_n (n even >= 2): product of the primes p with (p-1) | n.
mpz_class bernoulli_denominator(unsigned long n) {
    mpz_class d = 1;
    for (unsigned long k = 1; k * k <= n; ++k) {
        if (n % k != 0) continue;
        unsigned long divs[2] = {k, n / k};
        for (int j = 0; j < (k == n / k ? 1 : 2); ++j) {
            mpz_class p = divs[j] + 1;
            if (mpz_probab_prime_p(p.get_mpz_t(), 30) != 0) d *= p;
        }
    }
    return d;
}

std::optional<long> small_nonnegative(const Rational& v, long bound) {
    if (!v.is_integer() || v.is_negative() || !v.numerator().fits_slong_p()) return std::nullopt;
    long n = v.numerator().get_si();
    if (n > bound) return std::nullopt;
    return n;
}

std::optional<Expr> sequence_rule(Context& ctx, const Expr& call) {
    if (call.operand_count() != 1) return std::nullopt;
    std::optional<Rational> v = number_value(call.operand(0));
    if (!v) return std::nullopt;
    const std::string& name = call.name();
    auto I = [&](long k) { return make_small_integer(ctx, k); };
    auto Q = [&](long p, long q) { return make_number_node(ctx, Rational(p, q)); };
    if (name == "DirichletEta") {
        if (v->is_one()) return make_function_call(ctx, "log", {I(2)});
        if (*v == Rational(2)) return make_mul(ctx, {Q(1, 12), make_pow(ctx, pi_call(ctx), I(2))});
        if (v->is_zero()) return Q(1, 2);
        if (*v == Rational(-1)) return Q(1, 4);
        return std::nullopt;
    }
    if (name == "DirichletBeta") {
        if (v->is_one()) return make_mul(ctx, {Q(1, 4), pi_call(ctx)});
        if (v->is_zero()) return Q(1, 2);
        if (*v == Rational(2)) return make_function_call(ctx, "Catalan", {});
        return std::nullopt;
    }
    if (name == "Harmonic") {
        std::optional<long> n = small_nonnegative(*v, kHarmonicMaxIndex);
        if (!n) return std::nullopt;
        return make_number_node(ctx, harmonic_number(static_cast<unsigned long>(*n)));
    }
    if (name == "fibonacci") {
        std::optional<long> n = small_nonnegative(*v, kFibonacciMaxIndex);
        if (!n) return std::nullopt;
        return make_integer_node(ctx, fibonacci_number(static_cast<unsigned long>(*n)));
    }
    if (name == "BernoulliB") {
        std::optional<long> n = small_nonnegative(*v, kBernoulliMaxIndex);
        if (!n) return std::nullopt;
        return make_number_node(ctx, bernoulli_number(static_cast<unsigned long>(*n)));
    }
    return std::nullopt;
}

}  // namespace

Rational harmonic_number(unsigned long n) {
    if (n == 0) return Rational(0);
    mpz_class p, q;
    harmonic_split(1, n + 1, p, q);
    return Rational(std::move(p), std::move(q));
}

mpz_class fibonacci_number(unsigned long n) {
    mpz_class f;
    mpz_fib_ui(f.get_mpz_t(), n);
    return f;
}

Rational bernoulli_number(unsigned long n) {
    if (n == 0) return Rational(1);
    if (n == 1) return Rational(-1, 2);
    if (n % 2 == 1) return Rational(0);
    // |B_n| = 2 n! zeta(n) / (2 pi)^n; the denominator D is known exactly
    // (von Staudt-Clausen), so the numerator is the integer nearest to
    // |B_n| D, computed with enough bits that the rounding is certain.
    mpz_class d = bernoulli_denominator(n);
    // log2 |B_n| <= log2(2 n! / (2 pi)^n * 2); n! < n^n.
    mpfr_t t, u;
    mpfr_init2(t, 64);
    mpfr_set_ui(t, n, MPFR_RNDU);
    mpfr_log2(t, t, MPFR_RNDU);
    double bits_est = mpfr_get_d(t, MPFR_RNDU) * static_cast<double>(n) + static_cast<double>(mpz_sizeinbase(d.get_mpz_t(), 2)) + 8;
    mpfr_clear(t);
    const mpfr_prec_t prec = static_cast<mpfr_prec_t>(bits_est) + 64;
    mpfr_init2(t, prec);
    mpfr_init2(u, prec);
    mpfr_fac_ui(t, n, MPFR_RNDN);             // n!
    mpfr_mul_2ui(t, t, 1, MPFR_RNDN);         // 2 n!
    mpfr_zeta_ui(u, n, MPFR_RNDN);            // zeta(n)
    mpfr_mul(t, t, u, MPFR_RNDN);
    mpfr_const_pi(u, MPFR_RNDN);
    mpfr_mul_2ui(u, u, 1, MPFR_RNDN);         // 2 pi
    mpfr_pow_ui(u, u, n, MPFR_RNDN);
    mpfr_div(t, t, u, MPFR_RNDN);
    mpfr_mul_z(t, t, d.get_mpz_t(), MPFR_RNDN);
    mpfr_round(t, t);
    mpz_class num;
    mpfr_get_z(num.get_mpz_t(), t, MPFR_RNDN);
    mpfr_clear(t);
    mpfr_clear(u);
    if (n % 4 == 0) num = -num;  // sign (-1)^(n/2 + 1)
    return Rational(std::move(num), std::move(d));
}

Expr simplify_pass_number_sequences(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_number_sequence_call, sequence_rule);
}

Expr simplify_pass_elliptic(Context& ctx, const Expr& e) {
    if (!e.is_function() || e.operand_count() == 0) return e;
    const std::string& name = e.name();
    std::optional<Rational> a = number_value(e.operand(0));
    if (!a) return e;
    auto half_pi = [&]() { return make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), pi_call(ctx)}); };
    if ((name == "EllipticK" || name == "K") && a->is_zero()) return half_pi();
    if (name == "EllipticE" || name == "E") {
        if (a->is_zero()) return half_pi();
        if (a->is_one()) return make_small_integer(ctx, 1);
    }
    return e;
}

}  // namespace tovalix

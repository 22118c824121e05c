// Special values of the complete elliptic integrals and of the number sequences Harmonic, fibonacci, BernoulliB, eta, beta.
#include "simplify/special/pass_elliptic_sequences.h"

#include <gmpxx.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "expr/function_names.h"
#include "numeric/bigfloat_functions.h"
#include "expr/builders.h"
#include "simplify/predicates.h"
#include "simplify/special/pass_walk.h"

namespace tovalix {

namespace {

using special_detail::number_value;
using special_detail::pi_constant;

// Sum_{i=lo}^{hi-1} 1/i as an unreduced fraction p/q, by binary splitting.
void harmonic_split(unsigned long lo, unsigned long hi, mpz_class& p, mpz_class& q) {
    // A one-element range is 1/lo. Otherwise the range splits at its midpoint and the halves
    // combine as p/q + p2/q2 = (p q2 + p2 q)/(q q2), which keeps the multiplied numbers balanced
    // in size. For H_3 = split(1, 4): [1,2) is 1/1, [2,4) is (1*3 + 1*2)/(2*3) = 5/6, and together
    // (1*6 + 5*1)/(1*6) = 11/6. hi must exceed lo.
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

// Accepts an integer in [0, bound] that fits a long. Negatives, fractions and larger values give
// nothing, so exact sequence values are only computed up to the header's bounds.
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
    if (name == fn::DirichletEta) {
        if (v->is_one()) return make_function_call(ctx, fn::log, {I(2)});
        if (*v == Rational(2)) return make_mul(ctx, {Q(1, 12), make_pow(ctx, pi_constant(ctx), I(2))});
        if (v->is_zero()) return Q(1, 2);
        if (*v == Rational(-1)) return Q(1, 4);
        return std::nullopt;
    }
    if (name == fn::DirichletBeta) {
        if (v->is_one()) return make_mul(ctx, {Q(1, 4), pi_constant(ctx)});
        if (v->is_zero()) return Q(1, 2);
        if (*v == Rational(2)) return make_symbol(ctx, fn::Catalan);  // as the parser reads "Catalan"
        return std::nullopt;
    }
    // Harmonic, fibonacci and BernoulliB are evaluated exactly once the index passes
    // small_nonnegative: Harmonic(3) gives 11/6 and fibonacci(10) gives 55.
    if (name == fn::Harmonic) {
        std::optional<long> n = small_nonnegative(*v, kHarmonicMaxIndex);
        if (!n) return std::nullopt;
        return make_number_node(ctx, harmonic_number(static_cast<unsigned long>(*n)));
    }
    if (name == fn::fibonacci) {
        std::optional<long> n = small_nonnegative(*v, kFibonacciMaxIndex);
        if (!n) return std::nullopt;
        return make_integer_node(ctx, fibonacci_number(static_cast<unsigned long>(*n)));
    }
    if (name == fn::BernoulliB) {
        std::optional<long> n = small_nonnegative(*v, kBernoulliMaxIndex);
        if (!n) return std::nullopt;
        return make_number_node(ctx, bernoulli(static_cast<unsigned long>(*n)));
    }
    return std::nullopt;
}

bool contains_elliptic_integral_call(const Expr& e) {
    // Both the long names and the short K and E are matched, and elliptic_rule accepts either
    // spelling.
    static const std::vector<std::string> names{fn::EllipticK, "K", fn::EllipticE, "E"};
    return contains_function_named(e, names);
}

std::optional<Expr> elliptic_rule(Context& ctx, const Expr& call) {
    // Only the first operand is read, and it must be a number. K and E at 0 are Pi/2 and E at 1 is
    // 1, while K at 1 has no rule.
    if (call.operand_count() == 0) return std::nullopt;
    const std::string& name = call.name();
    std::optional<Rational> a = number_value(call.operand(0));
    if (!a) return std::nullopt;
    auto half_pi = [&]() { return make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), pi_constant(ctx)}); };
    if ((name == fn::EllipticK || name == "K") && a->is_zero()) return half_pi();
    if (name == fn::EllipticE || name == "E") {
        if (a->is_zero()) return half_pi();
        if (a->is_one()) return make_small_integer(ctx, 1);
    }
    return std::nullopt;
}

}  // namespace

Rational harmonic_number(unsigned long n) {
    // n = 0 must return early: harmonic_split needs a nonempty range, and split(1, 1) would never
    // reach its one-element case.
    if (n == 0) return Rational(0);
    mpz_class p, q;
    harmonic_split(1, n + 1, p, q);
    return Rational(std::move(p), std::move(q));
}

// GMP's mpz_fib_ui counts from F_0 = 0 and F_1 = 1, so F_10 = 55.
mpz_class fibonacci_number(unsigned long n) {
    mpz_class f;
    mpz_fib_ui(f.get_mpz_t(), n);
    return f;
}

// contains_number_sequence_call filters the walk and sequence_rule rewrites each matching call,
// and calls with no value stay as written.
Expr simplify_pass_number_sequences(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_number_sequence_call, sequence_rule);
}

// The values sit anywhere in the expression, as those of every other pass:
// 2*EllipticK(0) is Pi as EllipticK(0) is Pi/2.
Expr simplify_pass_elliptic(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_elliptic_integral_call, elliptic_rule);
}

}  // namespace tovalix

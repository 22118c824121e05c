// Special values of Gamma, Zeta, Erf/Erfc and the step functions Heaviside, Sign and Dirac.
#include "simplify/special/pass_gamma.h"

#include <gmpxx.h>

#include <optional>
#include <string>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "numbertheory/l_values.h"
#include "simplify/predicates.h"
#include "simplify/special/pass_walk.h"

namespace tovalix {

namespace {

using special_detail::number_value;
using special_detail::sqrt_pi;

std::optional<Expr> gamma_rule(Context& ctx, const Expr& call) {
    if (call.name() != fn::Gamma || call.operand_count() != 1) return std::nullopt;
    const Expr& v = call.operand(0);
    if (std::optional<Rational> q = number_value(v)) {
        if (q->is_one()) return make_small_integer(ctx, 1);
        if (q->is_integer()) {
            // Positive integers up to 20 give (n-1)! by multiplying 2 through n-1, so Gamma(5) =
            // 2*3*4 = 24. Gamma(1) has already returned, though the loop would leave f = 1 for it
            // anyway.
            if (q->is_positive() && *q <= Rational(20)) {
                long n = q->numerator().get_si();
                mpz_class f = 1;
                for (long i = 2; i < n; ++i) f *= i;
                return make_integer_node(ctx, f);
            }
            return std::nullopt;  // 0, negative integers (poles) and integers above 20
        }
        if (q->is_one_half()) return sqrt_pi(ctx);
        // A half-integer other than 1/2 maps to k = (numerator - 1)/2 and returns a coefficient
        // times sqrt(Pi): 5/2 gives k = 2 and -1/2 gives k = -1. A k with magnitude above
        // kGammaHalfIntegerMaxIndex is refused.
        if (q->denominator() == 2 && q->numerator().fits_slong_p()) {
            // numerator odd: k = (numerator - 1)/2 exactly (floor division for negatives)
            mpz_class k = (q->numerator() - 1) / 2;
            long kk = k.get_si();
            if (kk > kGammaHalfIntegerMaxIndex || kk < -kGammaHalfIntegerMaxIndex) return std::nullopt;
            std::optional<Rational> r = gamma_half_integer_coefficient(kk);
            return make_mul(ctx, {make_number_node(ctx, *r), sqrt_pi(ctx)});
        }
        return std::nullopt;
    }
    // A symbolic sum of exactly two operands, one of them the number 1, uses Gamma(1 + t) = t
    // Gamma(t), so Gamma(x + 1) becomes x*Gamma(x). The first loop finds the 1 and the second
    // returns at the first operand not equal to it.
    if (v.is_add() && v.operand_count() == 2) {
        const Expr* one = nullptr;
        for (const Expr& t : v.operands()) {
            if (t.is_number() && expr_numeric_value(t).is_one()) {
                one = &t;
                break;
            }
        }
        if (one == nullptr) return std::nullopt;
        for (const Expr& t : v.operands()) {
            if (!(t == *one)) return make_mul(ctx, {t, make_function_call(ctx, fn::Gamma, {t})});
        }
    }
    return std::nullopt;
}

// Erf(0) = 0 and Erfc(0) = 1, and any other argument or name gives nothing.
std::optional<Expr> erf_rule(Context& ctx, const Expr& call) {
    if (call.operand_count() != 1) return std::nullopt;
    std::optional<Rational> v = number_value(call.operand(0));
    if (!v || !v->is_zero()) return std::nullopt;
    if (call.name() == fn::Erf) return make_small_integer(ctx, 0);
    if (call.name() == fn::Erfc) return make_small_integer(ctx, 1);
    return std::nullopt;
}

std::optional<Expr> zeta_rule(Context& ctx, const Expr& call) {
    if (call.name() != fn::Zeta || call.operand_count() != 1) return std::nullopt;
    std::optional<Rational> s = number_value(call.operand(0));
    if (!s) return std::nullopt;
    // Zeta(0) = -1/2 is taken before the integer test. Other non-integers, and integers that do
    // not fit a long, give nothing.
    if (s->is_zero()) return make_number_node(ctx, Rational(-1, 2));
    if (!s->is_integer() || !s->numerator().fits_slong_p()) return std::nullopt;
    long n = s->numerator().get_si();
    // Even n from 2 to 10 give zeta_even_rational_factor(n/2) * Pi^n, so Zeta(2) uses factor index
    // 1. Negative orders -1 to -5 come from the table below, where the even ones are 0.
    if (n > 0 && n % 2 == 0 && n <= 10) {
        return make_mul(ctx, {make_number_node(ctx, zeta_even_rational_factor(static_cast<unsigned long>(n / 2))),
                              make_pow(ctx, special_detail::pi_constant(ctx), make_small_integer(ctx, n))});
    }
    switch (n) {
        case -1: return make_number_node(ctx, Rational(-1, 12));
        case -2: return make_small_integer(ctx, 0);
        case -3: return make_number_node(ctx, Rational(1, 120));
        case -4: return make_small_integer(ctx, 0);
        case -5: return make_number_node(ctx, Rational(-1, 252));
        default: return std::nullopt;
    }
}

std::optional<Expr> step_rule(Context& ctx, const Expr& call) {
    // Only the first operand is read, so extra operands pass this check unused. It must be a
    // number, and its sign picks the value.
    if (call.operand_count() < 1) return std::nullopt;
    std::optional<Rational> v = number_value(call.operand(0));
    if (!v) return std::nullopt;
    int s = v->sign();
    const std::string& name = call.name();
    // Heaviside is 1/2 at 0, Sign is the sign itself, and Dirac is 0 away from 0 while Dirac(0)
    // stays as written.
    if (name == fn::Heaviside) {
        if (s == 0) return make_number_node(ctx, Rational(1, 2));
        return make_small_integer(ctx, s > 0 ? 1 : 0);
    }
    if (name == fn::Sign) return make_small_integer(ctx, s);
    if (name == fn::Dirac) {
        if (s == 0) return std::nullopt;
        return make_small_integer(ctx, 0);
    }
    return std::nullopt;
}

}  // namespace

// Each of the four passes hands its own filter and rule to the shared walk.
Expr simplify_pass_gamma(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_gamma_call, gamma_rule);
}

Expr simplify_pass_erf(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_error_function_call, erf_rule);
}

Expr simplify_pass_zeta(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_zeta_call, zeta_rule);
}

Expr simplify_pass_step_functions(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_step_function_call, step_rule);
}

}  // namespace tovalix

// Sums of classical infinite series by the shape of their general term, and Horner evaluation of coefficient lists.
//
// Rules, in the order they are tried (each tagged below):
//   [free]  a term free of the variable sums to 0 only when it is 0
//   [geom]  Σ_{n>=0} r^n = 1/(1 - r) for |r| < 1; |r| >= 1 diverges
//   [zeta]  Σ_{n>=1} n^-s = ζ(s), s >= 2; ζ(2k) = q_k·π^(2k) for k <= 5
//   [exp]   Σ_{n>=0} r^n/n! = exp(r)
//   [alt]   Σ_{n>=1} (-1)^(n+1)/n = log 2, so (-1)^(n+a)/n sums to (-1)^(a+1)·log 2
#include "calculus/sums_infinite.h"

#include <optional>
#include <utility>

#include "calculus/series_coefficients.h"
#include "calculus/series_shapes.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "numbertheory/l_values.h"
#include "expr/expr_predicates.h"
#include "simplify/canonical_simplify.h"
#include "simplify/sign_evaluation.h"

namespace tovalix {
namespace {

SumResult answer(Expr value, const char* method) { return SumResult{std::move(value), true, method}; }
SumResult no_answer(const Expr& term, const char* method) { return SumResult{term, false, method}; }

// Whether |r| < 1 (true), |r| >= 1 (false), or undecidable here (no value):
// exactly for rationals, numerically for constants, never for symbols.
std::optional<bool> inside_unit_interval(Context& ctx, const Expr& r) {
    if (r.is_number()) {
        const Rational v = expr_numeric_value(r);
        return v < Rational(1) && v > Rational(-1);
    }
    if (!is_constant_expression(r)) return std::nullopt;
    const std::size_t depth = ctx.limits().max_depth;
    const ConstantSign below = constant_sign(make_sub(ctx, make_small_integer(ctx, 1), r), depth);
    const ConstantSign above = constant_sign(make_add(ctx, {make_small_integer(ctx, 1), r}), depth);
    if (!below.sign || !above.sign) return std::nullopt;
    return *below.sign > 0 && *above.sign > 0;
}

// The ratio r of a factor r^var with r free of var.
std::optional<Expr> free_ratio(const Expr& e, const std::string& var) {
    std::optional<Expr> r = geometric_ratio_of(e, var);
    if (r && is_free_of_variable(*r, var)) return r;
    return std::nullopt;
}

bool is_reciprocal_factorial(const Expr& e, const std::string& var) {
    return e.is_pow() && e.operand_count() == 2 && is_number_equal(e.operand(1), -1) &&
           is_named_function_of_var(e.operand(0), fn::factorial, var);
}

bool is_reciprocal_of_var(const Expr& e, const std::string& var) {
    return e.is_pow() && e.operand_count() == 2 && is_the_variable(e.operand(0), var) &&
           is_number_equal(e.operand(1), -1);
}

// a when e is (-1)^(var + a) with an integer a (var alone is a = 0).
std::optional<Rational> alternating_shift(Context& ctx, const Expr& e, const std::string& var) {
    if (!e.is_pow() || e.operand_count() != 2 || !is_number_equal(e.operand(0), -1)) return std::nullopt;
    const Expr shift = canonical_simplify(ctx, make_sub(ctx, e.operand(1), make_symbol(ctx, var)));
    if (!shift.is_integer()) return std::nullopt;
    return expr_numeric_value(shift);
}

}  // namespace

SumResult sum_infinite_series(Context& ctx, const Expr& term, const std::string& var) {
    // [free]
    if (is_free_of_variable(term, var)) {
        const Expr s = canonical_simplify(ctx, term);
        if (is_number_equal(s, 0)) return answer(s, "zero");
        return no_answer(term, "divergent");
    }
    // [geom]
    if (std::optional<Expr> r = geometric_ratio_of(term, var)) {
        if (!is_free_of_variable(*r, var)) return no_answer(term, "unsupported");
        const std::optional<bool> inside = inside_unit_interval(ctx, *r);
        if (!inside) return no_answer(term, "unsupported");
        if (!*inside) return no_answer(term, "divergent");
        const Expr one_minus_r = make_add(ctx, {make_small_integer(ctx, 1), make_neg(ctx, *r)});
        return answer(canonical_simplify(ctx, make_pow(ctx, one_minus_r, make_small_integer(ctx, -1))),
                      "geometric");
    }
    // [zeta]
    if (term.is_pow() && term.operand_count() == 2 && is_the_variable(term.operand(0), var) &&
        term.operand(1).is_integer()) {
        const mpz_class& e = term.operand(1).integer_value();
        if (e <= -2) {
            if (!e.fits_slong_p()) return no_answer(term, "unsupported");
            const long s = -e.get_si();
            if (s % 2 == 0 && s <= 10) {
                const Expr pi = make_pi(ctx);
                return answer(canonical_simplify(ctx, make_mul(ctx, {make_number_node(ctx, zeta_even_rational_factor(static_cast<unsigned long>(s / 2))),
                                                                     make_pow(ctx, pi, make_small_integer(ctx, s))})),
                              "zeta even");
            }
            return answer(make_function_call(ctx, fn::Zeta, {make_small_integer(ctx, s)}), "zeta (symbolic)");
        }
    }
    if (term.is_mul() && term.operand_count() == 2) {
        const Expr& a = term.operand(0);
        const Expr& b = term.operand(1);
        // [exp]
        for (const auto& [power, factorial] : {std::pair{a, b}, std::pair{b, a}}) {
            if (!is_reciprocal_factorial(factorial, var)) continue;
            if (std::optional<Expr> r = free_ratio(power, var))
                return answer(canonical_simplify(ctx, make_function_call(ctx, fn::exp, {*r})), "exp series");
        }
        // [alt]
        for (const auto& [sign, harmonic] : {std::pair{a, b}, std::pair{b, a}}) {
            if (!is_reciprocal_of_var(harmonic, var)) continue;
            if (std::optional<Rational> shift = alternating_shift(ctx, sign, var)) {
                const bool even_shift = mpz_even_p(shift->numerator().get_mpz_t()) != 0;
                const Expr log2 = make_function_call(ctx, fn::log, {make_small_integer(ctx, 2)});
                return answer(canonical_simplify(ctx, even_shift ? make_neg(ctx, log2) : log2),
                              "alternating harmonic");
            }
        }
    }
    return no_answer(term, "unsupported");
}

Expr eval_coefficients_at(Context& ctx, const std::vector<Rational>& c, const Expr& t) {
    Expr acc = make_small_integer(ctx, 0);
    for (std::size_t i = c.size(); i-- > 0;) {
        acc = make_mul(ctx, {acc, t});
        if (!c[i].is_zero()) acc = make_add(ctx, {acc, make_number_node(ctx, c[i])});
    }
    return canonical_simplify(ctx, acc);
}

}  // namespace tovalix

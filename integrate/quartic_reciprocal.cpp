// Closed forms of the integrals of 1/(x^4 + 1) and 1/(x^4 - 1).
#include "integrate/quartic_reciprocal.h"

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/function_names.h"

namespace tovalix {

std::optional<IntegrationResult> integrate_quartic_reciprocal(Context& ctx, const Expr& integrand,
                                                              const std::string& var) {
    // Only a two-operand power with exponent exactly the number -1 qualifies, so (x^4+1)^-2 and
    // (x^4+1)^(-1/2) give nothing.
    if (!integrand.is_pow() || integrand.operand_count() != 2) return std::nullopt;
    const Expr& exponent = integrand.operand(1);
    const Expr& base = integrand.operand(0);
    if (!exponent.is_number() || !expr_numeric_value(exponent).is_minus_one() || !base.is_add()) return std::nullopt;
    Rational c(0);
    bool has_quartic = false;
    for (const Expr& t : base.operands()) {
        if (t.is_number()) {
            c = expr_numeric_value(t);
        } else if (t.is_pow() && t.operand_count() == 2 && t.operand(0).is_symbol() && t.operand(0).name() == var &&
                   t.operand(1).is_number() && expr_numeric_value(t.operand(1)) == Rational(4)) {
            has_quartic = true;
        } else {
            return std::nullopt;
        }
    }
    if (!has_quartic || !(c.is_one() || c.is_minus_one())) return std::nullopt;

    // The answer is built in the caller's variable var.
    const Expr x = make_symbol(ctx, var);
    const Expr one = make_small_integer(ctx, 1);
    const Expr minus_one = make_small_integer(ctx, -1);
    const auto log = [&](Expr u) { return make_function_call(ctx, fn::log, {std::move(u)}); };
    const auto atan = [&](Expr u) { return make_function_call(ctx, fn::atan, {std::move(u)}); };
    const auto number = [&](long p, long q) { return make_number_node(ctx, Rational(p, q)); };
    // Uses x^4 + 1 = (x^2 + sqrt(2)x + 1)(x^2 − sqrt(2)x + 1): the partial fractions over these
    // two factors give the logarithm of their quotient and the two arctangents.
    if (c.is_one()) {
        const Expr s = make_function_call(ctx, fn::sqrt, {make_small_integer(ctx, 2)});
        const Expr x2 = make_pow(ctx, x, make_small_integer(ctx, 2));
        const Expr sx = make_mul(ctx, {s, x});
        Expr P = make_add(ctx, {x2, sx, one});
        Expr Q = make_add(ctx, {x2, make_mul(ctx, {minus_one, s, x}), one});
        Expr L = make_mul(ctx, {number(1, 8), s, log(make_mul(ctx, {std::move(P), make_pow(ctx, std::move(Q), minus_one)}))});
        Expr T = make_mul(ctx, {number(1, 4), s,
                                make_add(ctx, {atan(make_add(ctx, {sx, one})), atan(make_add(ctx, {sx, minus_one}))})});
        // ok is true and non_elementary false, since the value is an elementary closed form.
        return IntegrationResult{true, make_add(ctx, {std::move(L), std::move(T)}), "∫1/(x⁴+1) dx", false};
    }
    // From x^4 − 1 = (x − 1)(x + 1)(x^2 + 1) and 1/(x^4 − 1) = (1/4)/(x − 1) − (1/4)/(x + 1) −
    // (1/2)/(x^2 + 1), each fraction integrated on its own.
    Expr value = make_add(ctx, {make_mul(ctx, {number(1, 4), log(make_add(ctx, {x, minus_one}))}),
                                make_mul(ctx, {number(-1, 4), log(make_add(ctx, {x, one}))}),
                                make_mul(ctx, {number(-1, 2), atan(x)})});
    return IntegrationResult{true, std::move(value), "∫1/(x⁴-1) dx", false};
}

}  // namespace tovalix

// Rules of the table for the error function of the bare variable.
#include "integrate/rules_error_functions.h"

#include "expr/function_names.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

using namespace rule_shapes;

namespace {

// e^(-x²) and 1/√π, built alike by both rules.
Expr gaussian(const Build& b, const Expr& x) { return b.call(fn::exp, b.mul({b.num(-1), b.pow(x, 2)})); }
// Built as the inverse of sqrt(π), so that gr below reads e^(-x²)·(1/√π).
Expr reciprocal_root_pi(const Build& b) { return b.inv(b.call(fn::sqrt, b.pi())); }

}  // namespace

std::optional<IntegrationResult> rule_erf(Context& ctx, const Expr& integrand, const std::string& var) {
    // Only a one-argument call on the bare variable passes; Erf(2x) declines, and names other than
    // Erf and Erfc decline at the end.
    if (!integrand.is_function() || integrand.operand_count() != 1 || !is_var(integrand.operand(0), var)) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr gr = b.mul({gaussian(b, x), reciprocal_root_pi(b)});
    // Check: the derivative of x·erf + e^(-x²)/√π is erf + (2x/√π)e^(-x²) − (2x/√π)e^(-x²) = erf.
    if (integrand.name() == fn::Erf)
        return answer(b.add({b.mul({x, integrand}), gr}), "∫erf(x) dx = x·erf(x) + e^{-x²}/√π");
    // Erfc′ is −Erf′, so the Gaussian term changes sign.
    if (integrand.name() == fn::Erfc)
        return answer(b.add({b.mul({x, integrand}), b.mul({b.num(-1), gr})}), "∫erfc(x) dx = x·erfc(x) − e^{-x²}/√π");
    return std::nullopt;
}

std::optional<IntegrationResult> rule_var_times_erf(Context& ctx, const Expr& integrand, const std::string& var) {
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    if (integrand.is_mul() && integrand.operand_count() == 2) {
        long n = 0;
        bool erf = false;
        for (const Expr& f : integrand.operands()) {
            // A power x^k needs an integer exponent of at least 1; x^2·Erf(x) sets n = 2 and
            // declines below, so only x itself or x^1 gets through.
            if (f.is_pow() && f.operand_count() == 2 && is_var(f.operand(0), var) && small_integer_value(f.operand(1)) &&
                *small_integer_value(f.operand(1)) >= 1)
                n = *small_integer_value(f.operand(1));
            else if (is_var(f, var))
                n = 1;
            else if (is_call_of_var(f, fn::Erf, var))
                erf = true;
            else
                return std::nullopt;
        }
        if (n != 1 || !erf) return std::nullopt;
        const Expr e = b.call(fn::Erf, x);
        return answer(b.add({b.mul({b.num(1, 2), b.pow(x, 2), e}), b.mul({b.num(1, 2), x, gaussian(b, x), reciprocal_root_pi(b)}),
                             b.mul({b.num(-1, 4), e})}),
                      "∫x·erf(x) dx = x²erf/2 + xe^{−x²}/(2√π) − erf/4");
    }
    // Reached only when the integrand is not a two-factor product, because that branch always
    // returns.
    if (is_power_with_exponent(integrand, Rational(2)) && is_call_of_var(integrand.operand(0), fn::Erf, var)) {
        const Expr e = b.call(fn::Erf, x);
        const Expr r2 = b.call(fn::sqrt, b.num(2));
        // Check: the derivatives of x·erf² and (2/√π)e^(-x²)erf leave erf² + (4/π)e^(-2x²), and
        // the last term, through the chain factor √2, removes (4/π)e^(-2x²).
        return answer(b.add({b.mul({x, b.pow(e, 2)}), b.mul({b.num(2), gaussian(b, x), e, reciprocal_root_pi(b)}),
                             b.mul({b.num(-1), r2, reciprocal_root_pi(b), b.call(fn::Erf, b.mul({r2, x}))})}),
                      "∫erf²(x) dx = x·erf² + (2/√π)e^{−x²}erf − (√2/√π)erf(√2x)");
    }
    return std::nullopt;
}

}  // namespace tovalix

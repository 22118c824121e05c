// Helpers the integration drivers apply to an integrand: the function-call test, powers of e as exp,
// integration of one polynomial term, and tan/cot/sec/csc written through sin and cos.
#include "integrate/integrand_rewrites.h"

#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/rewrite_walk.h"
#include "simplify/elementary_passes.h"

namespace tovalix {

namespace {


}  // namespace

bool contains_function_call(const Expr& e) {
    if (!e) return false;
    if (e.is_function()) return true;
    // Depth-first over the operands, returning at the first call found, so the rest of the tree is
    // not visited.
    for (const Expr& op : e.operands())
        if (contains_function_call(op)) return true;
    return false;
}

Expr rewrite_e_powers_to_exp(Context& ctx, const Expr& e) {
    // Leaves have nothing to rewrite; a lone Symbol e is returned here unchanged.
    if (!e || e.is_number() || e.is_symbol()) return e;
    if (e.is_pow() && e.operand_count() == 2 && e.operand(0).is_symbol() &&
        constant_symbol(e.operand(0).name()) == NamedConstant::e) {
        // The exponent is rewritten as well, so e^(e^x) becomes exp(exp(x)).
        return make_function_call(ctx, fn::exp, {rewrite_e_powers_to_exp(ctx, e.operand(1))});
    }
    return rebuild_if_operands_changed(ctx, e, [&](const Expr& op) { return rewrite_e_powers_to_exp(ctx, op); });
}

std::optional<Expr> integrate_polynomial_term(Context& ctx, const Expr& term, const std::string& var) {
    if (!term) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    // A term free of var is a constant in var, so 3 gives 3*x.
    if (is_free_of_variable(term, var)) return make_mul(ctx, {term, x});
    // x^n: log(x) for n = -1, else x^(n+1)/(n+1); sets coefficient to 1/(n+1).
    const auto integrate_power = [&](const Rational& n, Rational& coefficient) -> Expr {
        if (n.is_minus_one()) {
            coefficient = Rational(1);
            return make_function_call(ctx, fn::log, {x});
        }
        // Worked case: n = 2 gives n1 = 3, coefficient 1/3 and x^3; n = -1/2 gives n1 = 1/2,
        // coefficient 2 and x^(1/2).
        const Rational n1 = n + Rational(1);
        coefficient = Rational(1) / n1;
        return make_pow(ctx, x, make_number_node(ctx, n1));
    };
    const auto numeric_power_of_x = [&](const Expr& e) {
        return e.is_pow() && e.operand_count() == 2 && is_the_variable(e.operand(0), var) && e.operand(1).is_number();
    };
    if (numeric_power_of_x(term)) {
        Rational c;
        Expr p = integrate_power(expr_numeric_value(term.operand(1)), c);
        // For n = -1 the coefficient is 1, so log(x) is answered bare rather than as 1*log(x).
        if (c.is_one() && p.is_function()) return p;
        return make_mul(ctx, {make_number_node(ctx, c), std::move(p)});
    }
    // The bare x is neither a power nor a product, so it ends here with nothing.
    if (!term.is_mul()) return std::nullopt;
    Rational coefficient(1);
    std::vector<Expr> factors;
    bool power_met = false;
    for (const Expr& f : term.operands()) {
        // A bare x factor counts as the power 1, so 3*x^2 gives the factors 3 and x^3 with
        // coefficient 1/3.
        if (is_the_variable(f, var) || numeric_power_of_x(f)) {
            // A second power of var means the product is not one monomial.
            if (power_met) return std::nullopt;
            power_met = true;
            Rational c;
            factors.push_back(
                integrate_power(is_the_variable(f, var) ? Rational(1) : expr_numeric_value(f.operand(1)), c));
            coefficient *= c;
        } else if (is_free_of_variable(f, var)) {
            factors.push_back(f);
        } else {
            return std::nullopt;
        }
    }
    if (!power_met) return std::nullopt;
    // A single factor stands alone rather than as a one-operand product.
    Expr F = factors.size() == 1 ? factors.front() : make_mul(ctx, std::move(factors));
    return make_mul(ctx, {make_number_node(ctx, coefficient), std::move(F)});
}

Expr rewrite_trig_as_sin_cos(Context& ctx, const Expr& e) {
    if (!e) return e;
    if (auto r = trig_call_as_sin_cos(ctx, e)) return *r;
    // For example, sec(u)^2 becomes (cos(u)^-1)^2, and tan(u)^(1/2) stays one power of the
    // product, since the split below takes integer exponents only.
    if (e.is_pow() && e.operand_count() == 2 && e.operand(1).is_number()) {
        if (auto r = trig_call_as_sin_cos(ctx, e.operand(0))) {
            // An integer power of a quotient is the quotient of powers: the
            // builder keeps (sin(u)·cos(u)^-1)^-1 as one power, which no
            // reader of sine and cosine powers would take for cos(u)/sin(u).
            if (r->is_mul() && e.operand(1).is_integer()) {
                std::vector<Expr> factors;
                // tan(u)^2 gives sin(u)^2*cos(u)^-2, each factor raised to the same exponent.
                for (const Expr& f : r->operands()) factors.push_back(make_pow(ctx, f, e.operand(1)));
                return make_mul(ctx, std::move(factors));
            }
            return make_pow(ctx, *r, e.operand(1));
        }
    }
    // Function nodes are not entered, so a tan inside sin(tan(x)) is left as it is.
    if (!(e.is_add() || e.is_mul() || e.is_pow())) return e;
    return rebuild_if_operands_changed(ctx, e, [&](const Expr& op) { return rewrite_trig_as_sin_cos(ctx, op); });
}

}  // namespace tovalix

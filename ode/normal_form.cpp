// The normal form u'' = r*u of a second-order linear equation and its Euler-type potentials c/(x + b)^2.
#include "ode/normal_form.h"

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "ode/answer_form.h"
#include "ode/coefficient_shapes.h"
#include "ode/second_order_basis.h"
#include "simplify/closed_form_roots.h"
#include "simplify/collect.h"
#include "simplify/pipeline.h"

namespace tovalix {

namespace {

// True only for a two-operand power whose exponent is a number equal to -1 or -2.
bool is_power_minus_one_or_two(const Expr& e) {
    if (!e.is_pow() || e.operand_count() != 2 || !e.operand(1).is_number()) return false;
    const Rational n = expr_numeric_value(e.operand(1));
    return n == Rational(-1) || n == Rational(-2);
}

// B = x or x + b with a number b: b.
std::optional<Rational> shift_of(const Expr& B, const std::string& x) {
    // x alone gives 0, and x + 3 gives 3 in either operand order; 2*x + 1, x + y or a sum of three
    // terms gives nothing.
    if (B.is_symbol() && B.name() == x) return Rational(0);
    if (B.is_add() && B.operand_count() == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            const Expr& v = B.operand(i);
            const Expr& n = B.operand(1 - i);
            if (v.is_symbol() && v.name() == x && n.is_number()) return expr_numeric_value(n);
        }
    }
    return std::nullopt;
}

}  // namespace

OdeNormalForm ode_normal_form(Context& ctx, const Expr& a2, const Expr& a1, const Expr& a0, const std::string& x) {
    OdeNormalForm n;
    // p and q stay unsimplified products with a2^-1 and only r is simplified. Example: a2 = x^2,
    // a1 = x, a0 = -1 gives p = 1/x, q = -1/x^2 and r = 1/(4x^2) - 1/(2x^2) + 1/x^2 = 3/(4x^2).
    const Expr inverse = make_pow(ctx, a2, make_small_integer(ctx, -1));
    n.p = make_mul(ctx, {a1, inverse});
    n.q = make_mul(ctx, {a0, inverse});
    const SimplifyOptions options = ode_simplify_options(false);
    const Expr p2 = simplify_pipeline(ctx, make_mul(ctx, {n.p, n.p}), options);
    const Expr dp = differentiate(ctx, n.p, x);
    n.r = simplify_pipeline(ctx,
                            make_add(ctx, {make_mul(ctx, {make_number_node(ctx, Rational(1, 4)), p2}),
                                           make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), dp}),
                                           make_mul(ctx, {make_small_integer(ctx, -1), n.q})}),
                            options);
    return n;
}

std::optional<EulerTypeShape> euler_type_shape(const Expr& r) {
    EulerTypeShape s;
    s.c = Rational(1);
    // A bare power B^e has c = 1.
    if (is_power_minus_one_or_two(r)) {
        s.base = r.operand(0);
        // The exponent equals -1 or -2 here, so its numerator is that integer.
        s.exponent = static_cast<int>(expr_numeric_value(r.operand(1)).numerator().get_si());
        return s;
    }
    if (!r.is_mul()) return std::nullopt;
    bool found = false;
    // Number factors multiply into c and any other factor declines; if several powers appear, the
    // last one sets base and exponent.
    for (const Expr& f : r.operands()) {
        if (f.is_number()) {
            s.c *= expr_numeric_value(f);
        } else if (is_power_minus_one_or_two(f)) {
            s.base = f.operand(0);
            s.exponent = static_cast<int>(expr_numeric_value(f.operand(1)).numerator().get_si());
            found = true;
        } else {
            return std::nullopt;
        }
    }
    if (!found) return std::nullopt;
    return s;
}

ODEResult solve_ode_euler_type_potential(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                         const std::string& x) {
    const char* declined = "not an Euler-type potential c/(x + b)^2";
    if (coeffs.size() != 3 || !is_number_equal(rhs, Rational(0)))
        return ode_unsolved("Euler-type potential: only homogeneous equations");
    const OdeNormalForm n = ode_normal_form(ctx, coeffs[2], coeffs[1], coeffs[0], x);
    std::optional<EulerTypeShape> shape = euler_type_shape(n.r);
    if (!shape) return ode_unsolved(declined);
    Rational c = shape->c;
    Expr B = shape->base;
    // A number factor in the base moves into c. For (2*(x + 1))^-2 the lead is 2, so c is divided
    // by 4. With exponent -1 it is divided by the lead once.
    if (B.is_mul()) {
        auto [lead, rest] = split_numeric_coefficient(ctx, B);
        if (rest.is_number() || lead.is_zero()) return ode_unsolved(declined);
        B = rest;
        c = shape->exponent == -1 ? c / lead : c / (lead * lead);
    }
    // The pole must be double: exponent -2 on an unsquared base, or exponent -1 on a squared base
    // such as ((x + 1)^2)^-1. Both squared or neither declines.
    bool squared = false;
    if (B.is_pow() && B.operand_count() == 2 && is_number_equal(B.operand(1), Rational(2))) {
        B = B.operand(0);
        squared = true;
    }
    if ((shape->exponent == -2) == squared) return ode_unsolved(declined);
    const std::optional<Rational> beta = shift_of(B, x);
    if (!beta) return ode_unsolved(declined);
    // m(m - 1) = c gives m = (1 ± sqrt(1 + 4c))/2, and D < 0 would make the exponents complex. For
    // c = 3/4, D = 4, so m1 = 3/2 and m2 = -1/2.
    const Rational D = Rational(1) + Rational(4) * c;
    if (D.is_negative()) return ode_unsolved(declined);
    const Expr S = rational_sqrt_expr(ctx, D);
    const Expr half = make_number_node(ctx, Rational(1, 2));
    const Expr m1 = make_mul(ctx, {half, make_add(ctx, {make_small_integer(ctx, 1), S})});
    const Expr m2 = make_mul(ctx, {half, make_add(ctx, {make_small_integer(ctx, 1),
                                                        make_mul(ctx, {make_small_integer(ctx, -1), S})})});
    // This factor turns each u back into a solution y of the original equation, following the
    // normal-form substitution.
    const Expr F = exp_half_integral(ctx, n.p, x, -1);
    const Expr base = make_add(ctx, {make_symbol(ctx, x), make_number_node(ctx, *beta)});
    const Expr u1 = make_pow(ctx, base, m1);
    // When D = 0 the root m = 1/2 is double, so the second solution is u1*log(x + b).
    const Expr u2 = D.is_zero() ? make_mul(ctx, {u1, make_function_call(ctx, fn::log, {base})}) : make_pow(ctx, base, m2);
    // Both products are checked against the original coefficients, and the pair must be
    // independent; otherwise the step reports a failure instead of an answer.
    const auto basis = checked_basis(ctx, coeffs, {make_mul(ctx, {F, u1}), make_mul(ctx, {F, u2})}, x);
    if (!basis) return ode_unsolved("Euler-type potential: the solutions failed the check against the equation");
    ODEResult r;
    r.solved = true;
    r.solutions = {general_solution_from_basis(ctx, basis->first, basis->second, x)};
    // c here is the value after any number factor of the base was moved into it.
    r.description = "Kovacic (Euler-type): y'' = c/(x−a)²·y, c = " + c.to_string();
    return r;
}

}  // namespace tovalix

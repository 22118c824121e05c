// Euler–Cauchy equations a*x^2*y'' + b*x*y' + c*y = 0: exact indicial roots, solutions in powers of x.
#include "ode/euler_cauchy.h"

#include <optional>
#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "ode/answer_form.h"
#include "ode/coefficient_shapes.h"
#include "ode/constant_coefficients.h"
#include "simplify/canonical_simplify.h"
#include "simplify/pipeline.h"

namespace tovalix {

namespace {

// mu + s*delta, with delta an exact root or a sqrt call.
Expr indicial_root(Context& ctx, const Rational& mu, int s, const Expr& delta) {
    return make_add(ctx, {make_number_node(ctx, mu), make_mul(ctx, {make_small_integer(ctx, s), delta})});
}

}  // namespace

EulerCauchySolution euler_cauchy_general_solution(Context& ctx, const Rational& p, const Rational& q,
                                                  const Rational& r, const std::string& x) {
    const Expr X = make_symbol(ctx, x);
    const Expr C1 = make_symbol(ctx, "C1");
    const Expr C2 = make_symbol(ctx, "C2");
    const Expr L = make_function_call(ctx, fn::log, {X});
    const Rational D = q * q - Rational(4) * p * r;
    // D is the discriminant of p*m^2 + q*m + r and picks the shape below. With p = 1, q = -1, r =
    // -2 it is 1 + 8 = 9, so mu = 1/2, spread = 9/4, delta = 3/2, and the roots are 2 and -1.
    const Rational mu = -q / (Rational(2) * p);
    const Rational spread = D / (Rational(4) * p * p);  // (m1 - m2)^2 / 4 up to sign
    // With a repeated root, the second solution is the first times log(x). Both share the one
    // power x^mu.
    if (D.is_zero()) {
        const Expr y = make_mul(ctx, {make_pow(ctx, X, make_number_node(ctx, mu)), make_add(ctx, {C1, make_mul(ctx, {C2, L})})});
        return {canonical_simplify(ctx, y), IndicialRoots::double_root};
    }
    if (D.is_positive()) {
        const Expr delta = rational_sqrt_expr(ctx, spread);
        // Each exponent is built as mu ± delta rather than as a single number, so an irrational
        // delta stays an exact sqrt inside the power.
        const Expr y = make_add(ctx, {make_mul(ctx, {C1, make_pow(ctx, X, indicial_root(ctx, mu, 1, delta))}),
                                      make_mul(ctx, {C2, make_pow(ctx, X, indicial_root(ctx, mu, -1, delta))})});
        return {canonical_simplify(ctx, y), IndicialRoots::distinct_real};
    }
    // D < 0 makes -spread positive, so the sqrt is real. With p = 1, q = 0, r = 1: D = -4 and
    // spread = -1, so b = 1. mu = 0 gives C1*cos(log x) + C2*sin(log x) times x^0.
    const Expr beta_log = make_mul(ctx, {rational_sqrt_expr(ctx, -spread), L});
    const Expr y = make_mul(ctx, {make_pow(ctx, X, make_number_node(ctx, mu)),
                                  make_add(ctx, {make_mul(ctx, {C1, make_function_call(ctx, fn::cos, {beta_log})}),
                                                 make_mul(ctx, {C2, make_function_call(ctx, fn::sin, {beta_log})})})});
    return {canonical_simplify(ctx, y), IndicialRoots::complex_pair};
}

ODEResult solve_ode_euler_cauchy(Context& ctx, const Expr& a, const Expr& b, const Expr& c, const std::string& x) {
    ODEResult result;
    result.method = "Euler-Cauchy indicial equation";
    // The number check comes first because expr_numeric_value below is only meaningful on number
    // nodes.
    if (!a.is_number() || !b.is_number() || !c.is_number()) {
        result.description = "Euler-Cauchy requires numeric coefficients";
        return result;
    }
    const Rational A = expr_numeric_value(a);
    if (A.is_zero()) {
        // Without the x^2*y'' term there is no indicial equation of degree two.
        result.description = "Euler-Cauchy requires numeric coefficients and a non-zero a";
        return result;
    }
    const EulerCauchySolution s =
        euler_cauchy_general_solution(ctx, A, expr_numeric_value(b) - A, expr_numeric_value(c), x);
    result.solved = true;
    result.solutions = {s.solution};
    switch (s.roots) {
        case IndicialRoots::distinct_real:
            result.description = "Euler-Cauchy: two distinct real indicial roots";
            break;
        case IndicialRoots::double_root:
            result.description = "Euler-Cauchy: double indicial root";
            break;
        case IndicialRoots::complex_pair:
            result.description = "Euler-Cauchy: complex conjugate indicial roots";
            break;
    }
    return result;
}

ODEResult solve_ode_second_order_linear(Context& ctx, const Expr& a2, const Expr& a1, const Expr& a0,
                                        const Expr& rhs, const std::string& x) {
    // Three numbers are a constant-coefficient equation, so they are solved there before any
    // Euler–Cauchy reading.
    if (a2.is_number() && a1.is_number() && a0.is_number())
        return solve_ode_constant_coefficients(ctx, {a0, a1, a2}, rhs, x);
    ODEResult result;
    const Expr X = make_symbol(ctx, x);
    const SimplifyOptions options = ode_simplify_options(true);
    // Multiplying a1 by x and a0 by x^2 puts all three terms on the degree of a2 when the equation
    // has Euler shape. For y'' + y'/x + y/x^2 this gives 1, 1, 1, each of degree 0.
    const Expr s1 = simplify_pipeline(ctx, make_mul(ctx, {a1, X}), options);
    const Expr s0 = simplify_pipeline(ctx, make_mul(ctx, {a0, make_pow(ctx, X, make_small_integer(ctx, 2))}), options);
    const std::optional<Monomial1> k2 = monomial_in(canonical_simplify(ctx, a2), x);
    const std::optional<Monomial1> k1 = monomial_in(s1, x);
    const std::optional<Monomial1> k0 = monomial_in(s0, x);
    // A zero k2 is refused because the indicial equation would lose its m^2 term and
    // euler_cauchy_general_solution divides by 2p.
    if (!k2 || !k1 || !k0 || k2->coefficient.is_zero()) {
        result.description = "not a Cauchy–Euler equation";
        return result;
    }
    // A zero coefficient is a monomial of every degree.
    for (const std::optional<Monomial1>& k : {k1, k0}) {
        // Only non-zero coefficients must share the degree of k2. A zero one matches any degree
        // and passes.
        if (!k->coefficient.is_zero() && k->degree != k2->degree) {
            result.description = "not a Cauchy–Euler equation";
            return result;
        }
    }
    // The right-hand side is simplified before the zero test, so a form that reduces to 0 is still
    // treated as homogeneous.
    if (!is_number_equal(canonical_simplify(ctx, rhs), Rational(0))) {
        result.description = "Cauchy–Euler: only the homogeneous equation is solved";
        return result;
    }
    const EulerCauchySolution s = euler_cauchy_general_solution(
        ctx, k2->coefficient, k1->coefficient - k2->coefficient, k0->coefficient, x);
    result.solved = true;
    result.solutions = {s.solution};
    switch (s.roots) {
        case IndicialRoots::distinct_real:
            result.description = "Cauchy–Euler (real distinct roots)";
            break;
        case IndicialRoots::double_root:
            result.description = "Cauchy–Euler (double root)";
            break;
        case IndicialRoots::complex_pair:
            result.description = "Cauchy–Euler (complex roots)";
            break;
    }
    return result;
}

}  // namespace tovalix

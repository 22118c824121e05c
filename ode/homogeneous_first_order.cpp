// Homogeneous first-order equations y' = F(x, y) with F(t*x, t*y) = F(x, y), separable in u = y/x.
#include "ode/homogeneous_first_order.h"

#include <utility>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/text/infix_printer.h"
#include "integrate/integrate_rational.h"
#include "integrate/integration_service.h"
#include "ode/answer_form.h"
#include "ode/first_order_linear.h"
#include "ode/isolate_variable.h"
#include "simplify/canonical_simplify.h"
#include "simplify/pipeline.h"
#include "simplify/poly_to_expr.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// F(1, v) - v, collected.
Expr separated_denominator(Context& ctx, const Expr& F, const std::string& x, const Expr& v) {
    // x is set to 1 before y is set to v, and the result is collected before v is subtracted, so
    // that a v coming out of F(1, v) cancels to a zero number; solve_homogeneous reads that zero
    // as F(1, u) = u.
    const Expr f = simplify_pipeline(
        ctx, substitute_variable(ctx, substitute_variable(ctx, F, x, make_small_integer(ctx, 1)), "y", v),
        ode_simplify_options(false));
    return simplify_pipeline(ctx, make_add(ctx, {f, make_neg(ctx, v)}), ode_simplify_options(false));
}

}  // namespace

// Reads d as one rational function N/D of v and returns D*N^-1. A zero N, a d that does not read
// as rational in v, or a resource limit hit while reading falls back to the plain d^-1.
Expr reciprocal_as_quotient(Context& ctx, const Expr& d, const std::string& v) {
    try {
        if (std::optional<RationalFunction> rf = integrand_to_rational_function(ctx, d, v)) {
            if (!rf->numerator().is_zero())
                return make_mul(ctx, {polynomial_to_expr(ctx, rf->denominator()),
                                      make_pow(ctx, polynomial_to_expr(ctx, rf->numerator()), make_small_integer(ctx, -1))});
        }
    } catch (const Error& e) {
        // Only a resource limit is absorbed here; any other error of the reader passes to the
        // caller.
        if (e.named_code() != ErrorCode::kResourceLimit) throw;
    }
    return make_pow(ctx, d, make_small_integer(ctx, -1));
}

// Puts t*X for x and then t*Y for y into the original F, so the test sees F(t*x, t*y); an F
// homogeneous of degree 0 leaves a difference that vanishes for every x at each t.
std::optional<ODEResult> solve_homogeneous(Context& ctx, const FirstOrderEquation& eq) {
    const Expr t = make_symbol(ctx, "t");
    const Expr scaled = canonical_simplify(
        ctx, substitute_variable(ctx, substitute_variable(ctx, eq.F, eq.x, make_mul(ctx, {t, eq.X})), "y",
                                 make_mul(ctx, {t, eq.Y})));
    // t must cancel: two values of t drawn off any grid serve as well as a
    // third random coordinate.
    const Expr difference = make_add(ctx, {scaled, make_neg(ctx, eq.F)});
    for (const Rational& value : {Rational(173, 29), Rational(61, 97)})
        if (!vanishes_identically(ctx, substitute_variable(ctx, difference, "t", make_number_node(ctx, value)), eq.x))
            return std::nullopt;
    const Expr u = make_symbol(ctx, "u");
    const Expr d = separated_denominator(ctx, eq.F, eq.x, u);
    // F(1, u) = u leaves nothing to separate (y' = y/x), so this attempt gives way.
    if (is_zero_number(d)) return std::nullopt;
    const std::optional<Expr> I = integrate_checked(ctx, reciprocal_as_quotient(ctx, d, "u"), "u");
    if (!I) return std::nullopt;
    // The separated form I(u) = Int(1/x) + C; when the integrator finds no Int(1/x), it stays
    // unevaluated rather than failing the attempt.
    const Expr R = make_add(ctx, {integral_or_unevaluated(ctx, make_pow(ctx, eq.X, make_small_integer(ctx, -1)), eq.x),
                                  make_symbol(ctx, "C")});
    const Expr in_y = substitute_variable(ctx, *I, "u", make_div(ctx, eq.Y, eq.X));
    ODEResult r = first_order_answer(canonical_simplify(ctx, make_add(ctx, {in_y, make_neg(ctx, R)})),
                                     "homogeneous ODE (u = y/x)", true);
    // The implicit relation is read from r before r is replaced, and is kept beside the explicit
    // branches y = u*x, one for each value of u that isolate_variable returns.
    if (const std::vector<Expr> w = isolate_variable(ctx, *I, R, "u"); !w.empty()) {
        const Expr relation = r.solutions[0];
        std::vector<Expr> answers;
        for (const Expr& u : w) answers.push_back(canonical_simplify(ctx, make_mul(ctx, {u, eq.X})));
        r = first_order_answers(std::move(answers), "homogeneous ODE (u = y/x)");
        r.implicit_relation = relation;
    }
    // The lines y = u0*x where F(1, u0) = u0, lost by dividing by d.
    r.equilibrium_family = make_mul(ctx, {make_symbol(ctx, "C"), eq.X});
    return r;
}

ODEResult solve_ode_homogeneous(Context& ctx, const Expr& F, const std::string& x) {
    ODEResult r;
    r.method = "homogeneous substitution v=y/x";
    const Expr X = make_symbol(ctx, x), v = make_symbol(ctx, "v");
    const Expr G = canonical_simplify(ctx, substitute_variable(ctx, F, "y", make_mul(ctx, {v, X})));
    // This test only asks that y = v*x leave no x after simplification, with no scaling by t.
    if (!is_free_of_variable(G, x)) {
        r.description =
            "homogeneous solver: expression is not recognisably homogeneous (contains x after substitution y=v·x)";
        return r;
    }
    const Expr d = canonical_simplify(ctx, make_add(ctx, {G, make_neg(ctx, v)}));
    const Expr C1 = make_symbol(ctx, "C1");
    // F(1, v) = v means y' = y/x, whose solutions are the lines through the origin.
    if (is_zero_number(d)) {
        r.solved = true;
        r.solutions = {make_mul(ctx, {C1, X})};
        r.description = "homogeneous ODE: F(v)=v → y = C·x";
        return r;
    }
    const std::optional<Expr> I = integrate_checked(ctx, reciprocal_as_quotient(ctx, d, "v"), "v");
    if (!I) {
        r.description = "homogeneous solver: integral dv/" + expr_to_string(d) + " is not elementary";
        return r;
    }
    // I(v) - log(x) - C1 is built in v first; v = y/x is put back only afterwards.
    const Expr rel = make_add(ctx, {*I, make_neg(ctx, make_function_call(ctx, fn::log, {X})), make_neg(ctx, C1)});
    r.solved = true;
    r.implicit = true;
    r.solutions = {canonical_simplify(ctx, substitute_variable(ctx, rel, "v", make_div(ctx, make_symbol(ctx, "y"), X)))};
    r.description = "homogeneous ODE solved via v=y/x substitution";
    return r;
}

}  // namespace tovalix

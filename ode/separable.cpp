// Separable first-order equations y' = g(x)*h(y): the separated relation solved for y where it can be
// (ode/isolate_variable.h, every branch), else implicit.
#include "ode/separable.h"

#include <utility>
#include <vector>

#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "integrate/integration_service.h"
#include "ode/answer_form.h"
#include "ode/first_order_linear.h"
#include "ode/isolate_variable.h"
#include "ode/y_power_split.h"
#include "simplify/canonical_simplify.h"
#include "simplify/pipeline.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// The unknown is always read under this name, whatever FirstOrderEquation calls it.
constexpr const char* kSeparableY = "y";

// True when v occurs somewhere in e.
bool holds(const Expr& e, const std::string& v) { return !is_free_of_variable(e, v); }

// The implicit answer I(y) - R(x) = 0 of a separated relation.
ODEResult implicit_relation(Context& ctx, const Expr& I, const Expr& R, std::string description) {
    // The relation I - R is simplified and stored as the one solution; the solvers below read it
    // back as solutions[0] to keep it beside the explicit branches.
    return first_order_answer(canonical_simplify(ctx, make_add(ctx, {I, make_neg(ctx, R)})), std::move(description),
                              true);
}

}  // namespace

// Every term of the exponent must hold exactly one of x and y: a term with both, or a constant
// term, leaves F unchanged. Both sides start from 0, so exp(x^2 + 2*y) becomes exp(0 + x^2)*exp(0
// + 2*y).
Expr split_exponential_of_sum(Context& ctx, const Expr& F, const std::string& x) {
    if (!is_call(F, fn::exp) || !F.operand(0).is_add()) return F;
    std::vector<Expr> X{make_small_integer(ctx, 0)}, Y{make_small_integer(ctx, 0)};
    for (const Expr& t : F.operand(0).operands()) {
        const bool hx = holds(t, x), hy = holds(t, kSeparableY);
        if (hx == hy) return F;
        (hx ? X : Y).push_back(t);
    }
    return make_mul(ctx, {make_function_call(ctx, fn::exp, {make_add(ctx, std::move(X))}),
                          make_function_call(ctx, fn::exp, {make_add(ctx, std::move(Y))})});
}

std::optional<ODEResult> solve_separable_square_plus_constant(Context& ctx, const FirstOrderEquation& eq) {
    const Expr& F = eq.F;
    if (!F.is_add() || F.operand_count() != 2) return std::nullopt;
    Expr A, Ct;
    for (const Expr& t : F.operands()) {
        const YSquareSplit s = split_y_square(ctx, t);
        // Each of the two terms must be A*y^2 or free of y; a linear y term, a higher power or y
        // inside another function refuses the equation.
        if (s.other_y || s.count > 2 || s.count == 1) return std::nullopt;
        if (s.count == 2)
            A = s.coefficient;
        else
            Ct = t;
    }
    // Two y^2 terms or two constant terms leave one of these unset.
    if (!A || !Ct) return std::nullopt;
    if (A.is_number() && expr_numeric_value(A).is_zero()) return std::nullopt;
    const SimplifyOptions opts = ode_simplify_options(false);
    std::optional<Rational> k;
    // k is guessed at x = 2, 3, 4, taking the first point where A is a nonzero number and Ct a
    // number. For A = x and Ct = 3*x, x = 2 gives k = 6/2 = 3.
    for (long p = 2; p <= 4 && !k; ++p) {
        const Expr at = make_small_integer(ctx, p);
        const Expr Ap = simplify_pipeline(ctx, substitute_variable(ctx, A, eq.x, at), opts);
        const Expr Cp = simplify_pipeline(ctx, substitute_variable(ctx, Ct, eq.x, at), opts);
        if (Ap.is_number() && !expr_numeric_value(Ap).is_zero() && Cp.is_number())
            k = expr_numeric_value(Cp) / expr_numeric_value(Ap);
    }
    if (!k) return std::nullopt;
    const Expr D = simplify_pipeline(ctx, make_add(ctx, {Ct, make_mul(ctx, {make_number_node(ctx, -*k), A})}), opts);
    // The sampled k is only a guess: Ct - k*A must vanish for all x, else y^2 + k would not
    // separate.
    if (!vanishes_identically(ctx, D, eq.x)) return std::nullopt;
    const Expr integrand =
        make_pow(ctx, make_add(ctx, {make_pow(ctx, eq.Y, make_small_integer(ctx, 2)), make_number_node(ctx, *k)}),
                 make_small_integer(ctx, -1));
    const std::optional<Expr> G = integrate_checked(ctx, integrand, kSeparableY);
    if (!G) return std::nullopt;
    // The x side keeps Int(A, x) unevaluated when the integrator finds none; C is the constant of
    // integration.
    const Expr R = make_add(ctx, {integral_or_unevaluated(ctx, A, eq.x), make_symbol(ctx, "C")});
    std::vector<Expr> w = isolate_variable(ctx, *G, R, kSeparableY);
    // The implicit answer is built first so that its relation survives as implicit_relation when
    // explicit branches replace it.
    ODEResult r = implicit_relation(ctx, *G, R, "separable ODE (A·y²+C, implicit)");
    if (!w.empty()) {
        const Expr relation = r.solutions[0];
        r = first_order_answers(std::move(w), "separable ODE (A·y²+C)");
        r.implicit_relation = relation;
    }
    r.equilibrium_family = make_symbol(ctx, "C");
    return r;
}

std::optional<ODEResult> solve_separable(Context& ctx, const FirstOrderEquation& eq) {
    // Both products start from 1, so H of size one means no factor holds y; factors free of x and
    // y go to G.
    std::vector<Expr> G{make_small_integer(ctx, 1)}, H{make_small_integer(ctx, 1)};
    const std::vector<Expr> factors = factors_of(eq.F);
    for (const Expr& f : factors) {
        const bool hx = holds(f, eq.x), hy = holds(f, kSeparableY);
        if (hx && hy) return std::nullopt;
        (hy ? H : G).push_back(f);
    }
    if (H.size() == 1) return std::nullopt;
    Expr Hi = make_pow(ctx, make_mul(ctx, std::move(H)), make_small_integer(ctx, -1));
    // 1/exp(u) is rewritten as exp(-u) before integrating in y.
    if (Hi.is_pow() && Hi.operand_count() == 2 && is_number_equal(Hi.operand(1), Rational(-1)) &&
        is_call(Hi.operand(0), fn::exp))
        Hi = make_function_call(ctx, fn::exp, {make_neg(ctx, Hi.operand(0).operand(0))});
    const std::optional<Expr> I = integrate_checked(ctx, Hi, kSeparableY);
    if (!I) return std::nullopt;
    // The x integral may stay unevaluated, but the y integral must succeed, since it is what gets
    // solved for y.
    const Expr R = make_add(ctx, {integral_or_unevaluated(ctx, make_mul(ctx, std::move(G)), eq.x), make_symbol(ctx, "C")});
    std::vector<Expr> w = isolate_variable(ctx, *I, R, kSeparableY);
    ODEResult r = implicit_relation(ctx, *I, R, "separable ODE (implicit)");
    if (!w.empty()) {
        const Expr relation = r.solutions[0];
        r = first_order_answers(std::move(w), "separable ODE (explicit)");
        r.implicit_relation = relation;
    }
    // y = y0 where h(y0) = 0, lost by dividing by h.
    r.equilibrium_family = make_symbol(ctx, "C");
    return r;
}

ODEResult solve_ode_first_order_separable(Context& ctx, const Expr&, const Expr& f, const std::string& x) {
    // y - Int(f) - C is returned as a relation, not solved for y.
    const Expr I = integral_or_unevaluated(ctx, f, x);
    ODEResult r = first_order_answer(
        canonical_simplify(ctx, make_add(ctx, {make_symbol(ctx, kSeparableY), make_neg(ctx, I), make_neg(ctx, make_symbol(ctx, "C"))})),
        "first-order separable ODE solved via separation of variables", true);
    r.method = "separation";
    return r;
}

}  // namespace tovalix

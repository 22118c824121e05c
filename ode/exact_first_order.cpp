// Exact first-order equations M dx + N dy = 0: a potential Phi with Phi = C, directly or after an integrating factor.
#include "ode/exact_first_order.h"

#include <unordered_map>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/integration_service.h"
#include "ode/answer_form.h"
#include "simplify/canonical_simplify.h"
#include "simplify/pipeline.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// The zero test of the non-linear solver reads x and y only; with the
// roles of the two variables passed in, it serves both.
bool vanishes(Context& ctx, const Expr& e, const std::string& x, const std::string& y) {
    if (y == "y") return vanishes_identically(ctx, e, x);
    const Expr renamed = substitute_symbols(ctx, e, {{y, make_symbol(ctx, "y")}});
    return vanishes_identically(ctx, renamed, x);
}

// e, which depends on `kept` alone (its derivative in `dropped` vanishes),
// written free of `dropped` by giving it a value; nothing when e depends on
// it or no value off the poles of e serves.
std::optional<Expr> free_of(Context& ctx, const Expr& e, const std::string& dropped, const std::string& x,
                            const std::string& y) {
    if (is_free_of_variable(e, dropped)) return e;
    if (!vanishes(ctx, differentiate(ctx, e, dropped), x, y)) return std::nullopt;
    for (const Rational& value : {Rational(7, 3), Rational(-11, 5), Rational(17, 13)}) {
        try {
            const Expr v = simplify_pipeline(ctx, substitute_variable(ctx, e, dropped, make_number_node(ctx, value)),
                                             ode_simplify_options(false));
            if (is_free_of_variable(v, dropped)) return v;
        } catch (const Error& err) {
            if (err.named_code() != ErrorCode::kDivisionByZero && err.named_code() != ErrorCode::kDomainError) throw;
        }
    }
    return std::nullopt;
}

// Phi with Phi_x = M and Phi_y = N for an exact equation, or nothing.
std::optional<Expr> potential(Context& ctx, const Expr& M, const Expr& N, const std::string& x, const std::string& y) {
    const std::optional<Expr> I = integrate_checked(ctx, M, x);
    if (!I) return std::nullopt;
    const Expr g_prime = simplify_pipeline(ctx, make_add(ctx, {N, make_neg(ctx, differentiate(ctx, *I, y))}), ode_simplify_options(false));
    // Free of x for an exact equation; a form that hides it is given a value of x.
    const std::optional<Expr> in_y = free_of(ctx, g_prime, x, x, y);
    if (!in_y) return std::nullopt;
    const std::optional<Expr> g = integrate_checked(ctx, *in_y, y);
    if (!g) return std::nullopt;
    return simplify_pipeline(ctx, make_add(ctx, {*I, *g}), ode_simplify_options(false));
}

ODEResult implicit_potential(Context& ctx, const Expr& phi, const char* description) {
    return first_order_answer(
        simplify_pipeline(ctx, make_add(ctx, {phi, make_neg(ctx, make_symbol(ctx, "C"))}), ode_simplify_options(false)),
        description, true);
}

// mu(x) or mu(y) that makes M dx + N dy exact, or nothing.
std::optional<Expr> integrating_factor(Context& ctx, const Expr& M, const Expr& N, const Expr& D, const std::string& x,
                                       const std::string& y) {
    const Expr rho = simplify_pipeline(ctx, make_div(ctx, D, N), ode_simplify_options(false));
    if (const std::optional<Expr> r = free_of(ctx, rho, y, x, y)) {
        const std::optional<Expr> I = integrate_checked(ctx, *r, x);
        if (!I) return std::nullopt;
        return simplify_pipeline(ctx, make_function_call(ctx, fn::exp, {*I}), ode_simplify_options(true));
    }
    const Expr sigma = simplify_pipeline(ctx, make_div(ctx, make_neg(ctx, D), M), ode_simplify_options(false));
    if (const std::optional<Expr> s = free_of(ctx, sigma, x, x, y)) {
        const std::optional<Expr> J = integrate_checked(ctx, *s, y);
        if (!J) return std::nullopt;
        return simplify_pipeline(ctx, make_function_call(ctx, fn::exp, {*J}), ode_simplify_options(true));
    }
    return std::nullopt;
}

Expr exactness_defect(Context& ctx, const Expr& M, const Expr& N, const std::string& x, const std::string& y) {
    return make_add(ctx, {differentiate(ctx, M, y), make_neg(ctx, differentiate(ctx, N, x))});
}

}  // namespace

std::optional<ODEResult> solve_exact(Context& ctx, const FirstOrderEquation& eq) {
    const Expr M = simplify_pipeline(ctx, make_add(ctx, {eq.L, make_neg(ctx, eq.R)}), ode_simplify_options(false));
    const Expr& N = eq.K;
    if (M.is_number() && expr_numeric_value(M).is_zero()) return std::nullopt;
    const Expr D = exactness_defect(ctx, M, N, eq.x, "y");
    if (vanishes_identically(ctx, D, eq.x))
        if (const std::optional<Expr> phi = potential(ctx, M, N, eq.x, "y"))
            return implicit_potential(ctx, *phi, "exact ODE (potential function)");
    const std::optional<Expr> mu = integrating_factor(ctx, M, N, D, eq.x, "y");
    if (!mu) return std::nullopt;
    const Expr Mt = make_mul(ctx, {*mu, M}), Nt = make_mul(ctx, {*mu, N});
    if (!vanishes_identically(ctx, exactness_defect(ctx, Mt, Nt, eq.x, "y"), eq.x)) return std::nullopt;
    const std::optional<Expr> phi = potential(ctx, simplify_pipeline(ctx, Mt, ode_simplify_options(false)),
                                              simplify_pipeline(ctx, Nt, ode_simplify_options(false)), eq.x, "y");
    if (!phi) return std::nullopt;
    return implicit_potential(ctx, *phi, "exact ODE (integrating factor)");
}

ODEResult solve_ode_exact(Context& ctx, const Expr& M, const Expr& N, const std::string& x, const std::string& y) {
    ODEResult r;
    r.method = "exact equation";
    if (!vanishes(ctx, exactness_defect(ctx, M, N, x, y), x, y)) {
        r.description = "exact solver: the equation is not exact (M_y ≠ N_x)";
        return r;
    }
    const std::optional<Expr> phi = potential(ctx, M, N, x, y);
    if (!phi) {
        r.description = "exact solver: no potential found (an integral is not elementary)";
        return r;
    }
    r = implicit_potential(ctx, *phi, "exact ODE solved via potential function");
    r.method = "exact equation";
    return r;
}

}  // namespace tovalix

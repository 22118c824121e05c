// Abel equations of the first kind y' = f3*y^3 + f2*y^2 + f1*y + f0, reduced by y = u - f2/(3*f3).
#include "ode/abel.h"

#include <vector>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "integrate/integration_service.h"
#include "ode/answer_form.h"
#include "ode/bernoulli.h"
#include "ode/y_power_split.h"
#include "simplify/pipeline.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// Expanding (ode_simplify_options(true)) multiplies out the pieces of h0 and h1 that the shift
// produces, before the is_zero_number tests look at them.
Expr simplified(Context& ctx, const Expr& e) {
    return simplify_pipeline(ctx, e, ode_simplify_options(true));
}

Expr integer(Context& ctx, long n) { return make_small_integer(ctx, n); }

// y = C - s: the constant solutions u = C of the reduced equation (u = 0 of
// u' = h3*u^3 + h1*u), lost by its division by a power of u.
Expr equilibria(Context& ctx, const Expr& s) {
    return simplified(ctx, make_add(ctx, {make_symbol(ctx, "C"), make_neg(ctx, s)}));
}

}  // namespace

ODEResult solve_ode_abel(Context& ctx, const Expr& f0, const Expr& f1, const Expr& f2, const Expr& f3,
                         const std::string& var) {
    ODEResult out;
    out.method = "Abel reduction";
    const Expr h3 = simplified(ctx, f3);
    // When the cubic coefficient is zero, out is returned unsolved, with its method set and an
    // empty description.
    if (is_zero_number(h3)) return out;
    // s = f2/(3*h3) cancels the u^2 term of y = u - s, whose coefficient is f2 - 3*s*f3.
    const Expr s = simplified(ctx, make_mul(ctx, {f2, make_pow(ctx, make_mul(ctx, {integer(ctx, 3), h3}), integer(ctx, -1))}));
    const Expr ds = simplified(ctx, differentiate(ctx, s, var));
    // h0 is the constant term after y = u - s, plus s' because u' = y' + s'; h1 is the coefficient
    // of u. Example y' = y^3 + 3y^2 + 3y + 1: s = 1, h1 = 3 - 6 + 3 = 0 and h0 = 1 - 3 + 3 - 1 =
    // 0, so u' = u^3.
    const Expr h0 = simplified(ctx, make_add(ctx, {f0, make_mul(ctx, {s, integer(ctx, -1), f1}), make_mul(ctx, {s, s, f2}),
                                                   make_mul(ctx, {integer(ctx, -1), s, s, s, h3}), ds}));
    const Expr h1 = simplified(ctx, make_add(ctx, {f1, make_mul(ctx, {integer(ctx, -2), s, f2}),
                                                   make_mul(ctx, {integer(ctx, 3), s, s, h3})}));
    if (is_zero_number(h0)) {
        // u' - h1*u = h3*u^3 is a Bernoulli equation with P = -h1, Q = h3 and n = 3; if that
        // solver gives nothing usable, control reaches the unsupported description.
        const ODEResult b = solve_ode_bernoulli(ctx, make_mul(ctx, {integer(ctx, -1), h1}), h3, integer(ctx, 3), var);
        if (b.usable()) {
            out.solved = true;
            for (const Expr& w : b.solutions)
                out.solutions.push_back(simplified(ctx, make_add(ctx, {w, make_neg(ctx, s)})));
            out.description = "Abel (h₀=0) → Bernoulli n=3";
            out.equilibrium_family = equilibria(ctx, s);
            return out;
        }
    } else if (is_zero_number(h1) && h0.is_number() && h3.is_number()) {
        const Expr u = make_symbol(ctx, "u");
        // u' = h3*u^3 + h0 separates as du/(h3*u^3 + h0) = dx, and the integrand depends on u
        // alone because h0 and h3 are numbers.
        const Expr integrand = make_pow(
            ctx, make_add(ctx, {make_mul(ctx, {h3, make_pow(ctx, u, integer(ctx, 3))}), h0}), integer(ctx, -1));
        // If the integral cannot be found, control also reaches the unsupported description.
        if (const std::optional<Expr> I = integrate_checked(ctx, integrand, "u")) {
            const Expr relation = make_add(ctx, {*I, make_neg(ctx, make_symbol(ctx, var)), make_neg(ctx, make_symbol(ctx, "C"))});
            out.solved = true;
            out.implicit = true;
            out.solutions = {simplified(ctx, substitute_variable(ctx, relation, "u", make_add(ctx, {make_symbol(ctx, "y"), s})))};
            out.description = "Abel (h₁=0) → separable";
            out.equilibrium_family = equilibria(ctx, s);
            return out;
        }
    }
    out.description = "Abel equation (reduced form u' = h₃u³ + h₁u + h₀) unsupported subclass";
    return out;
}

std::optional<ODEResult> solve_abel(Context& ctx, const FirstOrderEquation& eq) {
    // Index k holds the coefficient of y^k; with no y^3 term there is no Abel equation.
    const std::optional<std::vector<Expr>> f = y_polynomial_coefficients(ctx, eq.F, 3);
    if (!f || is_zero_number((*f)[3])) return std::nullopt;
    ODEResult r = solve_ode_abel(ctx, (*f)[0], (*f)[1], (*f)[2], (*f)[3], eq.x);
    if (!r.usable()) return std::nullopt;
    // Only usable answers are returned, with the method cleared.
    r.method.clear();
    return r;
}

}  // namespace tovalix

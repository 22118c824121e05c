// The solver chain for linear equations sum a_k*y^(k) = rhs: strategies by order, every answer checked.
#include "ode/ode_auto.h"

#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/text/infix_printer.h"
#include "ode/constant_coefficients.h"
#include "ode/first_order_equation.h"
#include "ode/first_order_linear.h"
#include "ode/kovacic.h"
#include "ode/method_precheck.h"
#include "ode/named_second_order.h"
#include "ode/normal_form.h"
#include "ode/ode_reader.h"
#include "ode/omega_polynomial.h"
#include "ode/polynomial_odes.h"
#include "ode/ode_verify.h"
#include "ode/power_series.h"
#include "ode/separable.h"
#include "ode/variation_of_parameters.h"
#include "simplify/canonical_simplify.h"

namespace tovalix {

namespace {

// These names serve as the `method` of a declined record and as the step names quoted in the
// chain's notes; kConstantCoefficients and kVariation are shared by the order-2 and higher chains.
constexpr char kConstantCoefficients[] = "constant coefficients";
constexpr char kSeparable[] = "first-order separable";
constexpr char kEulerBessel[] = "Euler-Cauchy and Bessel forms";
constexpr char kHypergeometric[] = "Gauss hypergeometric equation";
constexpr char kLaguerre[] = "Laguerre equation";
constexpr char kLegendre[] = "Legendre and Chebyshev equations";
constexpr char kAiry[] = "Airy, Bessel-power and Hermite equations";
constexpr char kNormalForm[] = "normal form and Euler-type potential";
constexpr char kOmegaPolynomial[] = "Kovacic case 1 (ω-polynomial)";
constexpr char kKovacic[] = "Kovacic's algorithm";
constexpr char kVariation[] = "variation of parameters";
constexpr char kPowerSeries[] = "power series";

// The chain's series has nine terms.
ODEResult power_series_step(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x) {
    return solve_ode_power_series(ctx, coeffs, rhs, x, 8);
}

// Reached only from the order-1 chain, so coeffs holds a0 and a1; a0 and rhs are each multiplied
// by a1^(-1), left unsimplified, and a zero a1 is not tested here.
ODEResult first_order_linear_step(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                  const std::string& x) {
    const Expr inverse = make_pow(ctx, coeffs[1], make_small_integer(ctx, -1));
    return solve_ode_first_order_linear(ctx, make_mul(ctx, {inverse, coeffs[0]}), make_mul(ctx, {inverse, rhs}), x);
}

// y' = F with F = (rhs - a0*y)/a1, reached when the first-order linear
// solver's answer did not stand: y' = f(x) without a y term is integrated,
// any other F is separated as g(x)*h(y) where it factors so.
ODEResult separable_step(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x) {
    FirstOrderEquation eq;
    eq.x = x;
    eq.X = make_symbol(ctx, x);
    // The step's signature carries no name for the unknown, so it is always the symbol y here.
    eq.Y = make_symbol(ctx, "y");
    eq.D = make_function_call(ctx, fn::diff, {eq.Y, eq.X});
    // F = (rhs - a0*y)/a1 is simplified first, so that the test for y below and the factoring see
    // a reduced form.
    eq.F = canonical_simplify(
        ctx, make_div(ctx, make_add(ctx, {rhs, make_neg(ctx, make_mul(ctx, {coeffs[0], eq.Y}))}), coeffs[1]));
    // With no y in F the equation is a pure quadrature y' = F(x), handed to the separable solver
    // with a zero first argument.
    if (!ode_depends_on_y(eq.F, "y")) return solve_ode_first_order_separable(ctx, make_small_integer(ctx, 0), eq.F, x);
    eq.lhs = eq.D;
    eq.rhs = eq.F;
    if (std::optional<ODEResult> r = solve_separable(ctx, eq)) return *r;
    // A declined record carries only the method and the reason, which solve_ode_auto appends to
    // its notes.
    ODEResult declined;
    declined.method = kSeparable;
    declined.description = std::string(kSeparable) + ": y' = " + expr_to_string(eq.F) + " does not separate";
    return declined;
}

}  // namespace

// The lists are function-local statics built on the first call, so the returned reference stays
// valid for as long as the program runs.
const std::vector<OdeStrategy>& ode_strategies_for_order(std::size_t order) {
    static const std::vector<OdeStrategy> none;
    // Constant coefficients of order one are the first-order linear solver's
    // undetermined coefficients (with its constant C).
    static const std::vector<OdeStrategy> first{
        {"first-order linear", "first_order_linear", first_order_linear_step},
        {kSeparable, "first_order_separable", separable_step},
    };
    // The first verified answer ends the chain, so an earlier entry takes precedence over a later
    // one: the named-form recognisers come first, the general methods after them, and the power
    // series last.
    static const std::vector<OdeStrategy> second{
        {kEulerBessel, nullptr, solve_ode_euler_cauchy_bessel},
        {kHypergeometric, nullptr, solve_ode_hypergeometric},
        {kLaguerre, nullptr, solve_ode_laguerre},
        {kLegendre, nullptr, solve_ode_legendre_chebyshev},
        {kAiry, nullptr, solve_ode_airy_bessel_power_hermite},
        {kNormalForm, nullptr, solve_ode_euler_type_potential},
        {kOmegaPolynomial, nullptr, solve_ode_omega_polynomial},
        {kConstantCoefficients, "constant_coefficients", solve_ode_constant_coefficients},
        {kKovacic, nullptr, solve_ode_kovacic_step},
        {kVariation, "variation_of_parameters", solve_ode_variation_of_parameters},
        {kPowerSeries, nullptr, power_series_step},
    };
    static const std::vector<OdeStrategy> higher{
        {kConstantCoefficients, "constant_coefficients", solve_ode_constant_coefficients},
        {kVariation, "variation_of_parameters", solve_ode_variation_of_parameters},
    };
    // Order 0 (a single coefficient, a0*y = rhs) has no strategy, so solve_ode_auto returns its
    // "no applicable method" record with no notes.
    if (order == 0) return none;
    if (order == 1) return first;
    if (order == 2) return second;
    return higher;
}

ODEResult solve_ode_auto(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x,
                         const std::string& y) {
    ODEResult result;
    if (coeffs.empty()) {
        result.description = "ODE auto-solver requires at least 1 coefficient";
        return result;
    }
    const std::size_t order = coeffs.size() - 1;
    // The equation is built once and reused to verify the answer of each step.
    const OdeEquation equation = linear_ode_equation(ctx, coeffs, rhs, x, y);
    std::string notes;
    for (const OdeStrategy& step : ode_strategies_for_order(order)) {
        // A method whose preconditions fail is skipped without a word.
        if (step.precheck != nullptr && !ode_method_precheck(step.precheck, ctx, coeffs, rhs, x).empty()) continue;
        ODEResult r = step.solve(ctx, coeffs, rhs, x);
        if (r.usable()) {
            // Only the first solution is checked, against the caller's x and y.
            const OdeVerdict verdict = verify_ode_solution(ctx, equation, r.solutions[0], r.implicit, x, y);
            if (verdict == OdeVerdict::verified) return r;
            // The step's own description is replaced, so the notes tell a refuted answer apart
            // from one the check could not decide.
            r.description = std::string(step.name) + ": its answer " +
                            (verdict == OdeVerdict::refuted ? "failed the check" : "could not be checked");
        }
        // A declined step and an answer that was not verified both add their reason, giving for
        // instance "...for order 1 ODE; first-order linear: its answer failed the check;
        // first-order separable: y' = ... does not separate".
        notes += "; " + r.description;
    }
    result.method = "unknown";
    result.description = "ODE auto-solver: no applicable method found for order " + std::to_string(order) + " ODE" + notes;
    return result;
}

}  // namespace tovalix

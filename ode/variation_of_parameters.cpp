// Variation of parameters for linear equations with constant coefficients and any forcing.
#include "ode/variation_of_parameters.h"

#include <optional>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/integration_service.h"
#include "matrix/expr_matrix.h"
#include "ode/answer_form.h"
#include "ode/constant_coefficients.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"
#include "simplify/trig_product_to_sum.h"

namespace tovalix {

namespace {

// An antiderivative of g; else Int(g, x). Double angles of x beside single
// ones are expanded first (sin(2x)*sec(x) becomes 2*sin(x)); the
// trigonometric normal form is tried when neither form has an antiderivative.
// The exponentials of the basis and of 1/W are merged first: the integrator
// reads exp(x)^-1*exp(2*x) only as exp(x).
Expr antiderivative_or_unevaluated(Context& ctx, const Expr& g, const std::string& x) {
    const Expr simplified = ode_answer_form(ctx, g);
    const Expr single = expand_double_angles(ctx, make_symbol(ctx, x), simplified);
    if (!(single == simplified))
        if (std::optional<Expr> r = integrate_checked(ctx, canonical_simplify(ctx, single), x)) return *r;
    if (std::optional<Expr> r = integrate_checked(ctx, simplified, x)) return *r;
    const Expr trig = simplify_trig_pipeline(ctx, simplified);
    if (!(trig == simplified))
        if (std::optional<Expr> r = integrate_checked(ctx, trig, x)) return *r;
    return make_function_call(ctx, fn::Int, {simplified, make_symbol(ctx, x)});
}

}  // namespace

ODEResult solve_ode_variation_of_parameters(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                            const std::string& x) {
    ODEResult result;
    result.method = "variation of parameters";
    const std::optional<std::vector<Rational>> values = constant_coefficient_values(coeffs);
    if (!values || values->size() < 2) {
        result.description = "variation of parameters needs constant coefficients";
        return result;
    }
    std::string why;
    const std::optional<std::vector<RealSplitRoot>> roots = characteristic_roots(ctx, *values, why);
    if (!roots) {
        result.description = "variation of parameters: " + why;
        return result;
    }
    const std::vector<Expr> basis = characteristic_basis(ctx, *roots, x);
    const std::size_t n = basis.size();
    // The Wronskian matrix: row r holds the r-th derivatives.
    ExprMatrix wronskian{n, n, std::vector<Expr>(n * n)};
    for (std::size_t k = 0; k < n; ++k) {
        Expr d = basis[k];
        for (std::size_t r = 0; r < n; ++r) {
            if (r > 0) d = canonical_simplify(ctx, differentiate(ctx, d, x));
            wronskian.entries[r * n + k] = d;
        }
    }
    // Abel's identity W(x) = W(0)*exp(-(a_(n-1)/a_n)*x): the determinant
    // itself holds cos^2 + sin^2 and like sums that the integrands would carry
    // unsimplified.
    const Expr determinant = canonical_simplify(ctx, expr_determinant(ctx, wronskian));
    Expr W = determinant;
    const Expr at_zero = canonical_simplify(ctx, substitute_variable(ctx, determinant, x, make_small_integer(ctx, 0)));
    if (at_zero.is_number() && !is_zero_number(at_zero)) {
        const Rational rate = -(*values)[values->size() - 2] / values->back();
        W = canonical_simplify(
            ctx, make_mul(ctx, {at_zero, make_function_call(ctx, fn::exp, {make_mul(ctx, {make_number_node(ctx, rate),
                                                                                      make_symbol(ctx, x)})})}));
    }
    const Expr g = make_mul(ctx, {make_number_node(ctx, Rational(1) / values->back()), rhs});
    const Expr inverse_W = make_pow(ctx, W, make_small_integer(ctx, -1));
    std::vector<Expr> terms;
    for (std::size_t k = 0; k < n; ++k) {
        // W_k/W = (-1)^(n+k) * (minor without the last row and column k) / W (k counted from 1).
        Expr minor;
        if (n == 1) {
            minor = make_small_integer(ctx, 1);
        } else {
            ExprMatrix m{n - 1, n - 1, {}};
            for (std::size_t r = 0; r + 1 < n; ++r)
                for (std::size_t c = 0; c < n; ++c)
                    if (c != k) m.entries.push_back(wronskian.entries[r * n + c]);
            minor = expr_determinant(ctx, m);
        }
        const long sign = (n - 1 + k) % 2 == 0 ? 1 : -1;
        const Expr integrand = make_mul(ctx, {make_small_integer(ctx, sign), minor, inverse_W, g});
        const Expr u = antiderivative_or_unevaluated(ctx, integrand, x);
        terms.push_back(make_mul(ctx, {make_symbol(ctx, "C" + std::to_string(k + 1)), basis[k]}));
        terms.push_back(make_mul(ctx, {u, basis[k]}));
    }
    result.solutions = {ode_answer_form(ctx, make_add(ctx, std::move(terms)))};
    result.solved = true;
    result.description = "variation of parameters (Wronskian) over the exact roots of the characteristic polynomial";
    return result;
}

}  // namespace tovalix

// Taylor series of an expression in one variable about a rational point, with exact coefficients.
#include "calculus/series_expand.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "calculus/differentiate.h"
#include "calculus/series_coefficients.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// c_k = f^(k)(a)/k! by repeated differentiation: the route for expressions
// the series arithmetic does not cover. Each derivative is taken from the
// previous one (collected, so the terms do not double at every step).
std::vector<Expr> coefficients_by_derivatives(Context& ctx, const Expr& f, const std::string& var,
                                              const Rational& point, unsigned order) {
    std::vector<Expr> out;
    out.reserve(static_cast<std::size_t>(order) + 1);
    const Expr p = make_number_node(ctx, point);
    Expr g = f;
    Rational factorial(1);
    for (unsigned k = 0;; ++k) {
        check_wall_clock_limit();
        if (k > 0) factorial *= Rational(static_cast<long>(k));
        Expr value;
        try {
            value = canonical_simplify(ctx, substitute_variable(ctx, g, var, p));
        } catch (const Error& e) {
            // 1/0 met while simplifying the value: a pole at the point.
            if (e.has_code(ErrorCode::kDivisionByZero)) throw Error(ErrorCode::kDomainError, kNotAnalyticMessage);
            throw;
        }
        require_finite_coefficient(ctx, value);
        out.push_back(canonical_simplify(ctx, make_mul(ctx, {make_number_node(ctx, Rational(1) / factorial), value})));
        if (k == order) break;
        g = collect_derivative_terms(ctx, differentiate(ctx, g, var));
    }
    return out;
}

}  // namespace

std::size_t max_series_order(const Context& ctx) { return ctx.limits().max_depth; }

Expr series_expand(Context& ctx, const Expr& f, const std::string& var, const Rational& point, unsigned order) {
    if (var.empty()) throw Error(ErrorCode::kInvalidArgument, "taylor: the variable name must not be empty");
    const std::size_t most = max_series_order(ctx);
    if (most != 0 && order > most)
        throw Error(ErrorCode::kResourceLimit,
                    "taylor: order " + std::to_string(order) + " exceeds the limit of " + std::to_string(most));
    std::optional<std::vector<Expr>> coefficients = series_coefficients(ctx, f, var, point, order);
    if (!coefficients) coefficients = coefficients_by_derivatives(ctx, f, var, point, order);

    const Expr x = make_symbol(ctx, var);
    const Expr base = make_add(ctx, {x, make_number_node(ctx, -point)});
    std::vector<Expr> terms;
    terms.reserve(coefficients->size() + 1);
    for (std::size_t k = 0; k < coefficients->size(); ++k) {
        const Expr& c = (*coefficients)[k];
        if (is_zero_number(c)) continue;
        terms.push_back(k == 0 ? c : make_mul(ctx, {c, make_pow(ctx, base, make_small_integer(ctx, static_cast<long>(k)))}));
    }
    if (order >= 1)
        terms.push_back(make_function_call(
            ctx, fn::O, {make_pow(ctx, base, make_small_integer(ctx, static_cast<long>(order) + 1))}));
    if (terms.empty()) return make_small_integer(ctx, 0);
    return canonical_simplify(ctx, make_add(ctx, std::move(terms)));
}

}  // namespace tovalix

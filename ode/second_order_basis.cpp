// Two independent solutions of a homogeneous second-order linear equation, each checked against it.
#include "ode/second_order_basis.h"

#include <cstddef>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "integrate/integration_service.h"
#include "ode/answer_form.h"
#include "ode/coefficient_shapes.h"
#include "ode/first_order_linear.h"
#include "ode/kovacic.h"
#include "ode/ode_verify.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_division.h"
#include "simplify/canonical_simplify.h"
#include "simplify/elementary_passes.h"
#include "simplify/poly_to_expr.h"

namespace tovalix {

namespace {

// exp(s*Int(f)/2) for a rational f whose denominator has only simple roots at
// rational points: the exact polynomial exponent times powers of (x - a).
std::optional<Expr> exp_half_integral_rational(Context& ctx, const RationalFunction& f, const std::string& x,
                                               const Rational& s) {
    const Poly<Rational>& D = f.denominator();
    const auto [quotient, remainder] = divide_univariate(f.numerator(), D);
    std::vector<Rational> roots;
    for (const Poly<Rational>& factor : factor_univariate(D)) {
        if (is_constant_polynomial(factor)) continue;
        if (total_degree(factor) != 1) return std::nullopt;
        const Rational lead = leading_coefficient(factor);
        const Rational root = -dense_value(dense_coefficients(factor), Rational(0)) / lead;
        for (const Rational& seen : roots)
            if (seen == root) return std::nullopt;  // a repeated root: its integral is no logarithm
        roots.push_back(root);
    }
    const Expr X = make_symbol(ctx, x);
    std::vector<Expr> factors;
    if (!quotient.terms.empty()) {
        std::vector<Expr> exponent;
        for (const PolyTerm<Rational>& t : quotient.terms) {
            const long e = static_cast<long>(t.monomial.exponent_or_zero(0)) + 1;
            exponent.push_back(make_mul(ctx, {make_number_node(ctx, s * t.coefficient / Rational(2 * e)),
                                              make_pow(ctx, X, make_small_integer(ctx, e))}));
        }
        factors.push_back(make_function_call(ctx, fn::exp, {make_add(ctx, std::move(exponent))}));
    }
    const Poly<Rational> dD = derivative(D);
    for (const Rational& a : roots) {
        const Rational residue = dense_value(dense_coefficients(remainder), a) / dense_value(dense_coefficients(dD), a);
        if (residue.is_zero()) continue;
        factors.push_back(make_pow(ctx, make_add(ctx, {X, make_number_node(ctx, -a)}),
                                   make_number_node(ctx, s * residue / Rational(2))));
    }
    return canonical_simplify(ctx, make_mul(ctx, std::move(factors)));
}

// The factors of a simplified product that depend on x (the expression
// itself when it is no product); constant factors go into C1 and C2.
std::vector<Expr> variable_factors(const Expr& e, const std::string& x) {
    std::vector<Expr> out;
    if (e.is_mul()) {
        for (const Expr& f : e.operands())
            if (!is_free_of_variable(f, x)) out.push_back(f);
    } else if (!is_free_of_variable(e, x)) {
        out.push_back(e);
    }
    return out;
}

// 1/f^2 with the power taken into each factor of a product, into the
// exponent of a power and into the argument of exp.
Expr reciprocal_square(Context& ctx, const Expr& f) {
    if (f.is_mul()) {
        std::vector<Expr> factors;
        for (const Expr& op : f.operands()) factors.push_back(reciprocal_square(ctx, op));
        return make_mul(ctx, std::move(factors));
    }
    if (f.is_pow() && f.operand_count() == 2)
        return make_pow(ctx, f.operand(0), make_mul(ctx, {make_small_integer(ctx, -2), f.operand(1)}));
    if (is_call(f, fn::exp))
        return make_function_call(ctx, fn::exp, {make_mul(ctx, {make_small_integer(ctx, -2), f.operand(0)})});
    return make_pow(ctx, f, make_small_integer(ctx, -2));
}

}  // namespace

Expr reduction_of_order(Context& ctx, const Expr& y1, const Expr& w, const std::string& x) {
    // The integrand with 1/y1^2 taken factor by factor and the exponentials
    // merged, so that the integrator sees exp(-x^2 - 2*x), not (exp(x^2/2)*exp(x))^-2.
    const Expr g = ode_answer_form(ctx, make_mul(ctx, {w, reciprocal_square(ctx, canonical_simplify(ctx, y1))}));
    return canonical_simplify(ctx, make_mul(ctx, {y1, integral_or_unevaluated(ctx, g, x)}));
}

Expr exp_half_integral(Context& ctx, const Expr& p, const std::string& x, int sign) {
    const Rational s(sign < 0 ? -1 : 1);
    Expr P = canonical_simplify(ctx, p);
    if (is_number_equal(P, Rational(0))) return make_small_integer(ctx, 1);
    Expr expanded = P;
    if (const std::optional<RationalFunction> f = kovacic_rational_function(ctx, expanded, x))
        if (std::optional<Expr> F = exp_half_integral_rational(ctx, *f, x, s)) return *F;
    const Expr I = integral_or_unevaluated(ctx, P, x);
    return canonical_simplify(
        ctx, make_function_call(ctx, fn::exp, {make_mul(ctx, {make_number_node(ctx, s / Rational(2)), I})}));
}

std::optional<std::pair<Expr, Expr>> checked_basis(Context& ctx, const std::vector<Expr>& coeffs,
                                                   const std::vector<Expr>& candidates, const std::string& x) {
    const OdeEquation equation = linear_ode_equation(ctx, coeffs, make_small_integer(ctx, 0), x, "y");
    const auto solves = [&](const Expr& y) {
        return verify_ode_solution(ctx, equation, y, false, x, "y") == OdeVerdict::verified;
    };
    const auto independent = [&](const Expr& y1, const Expr& y2) {
        // A Wronskian that is not zero at one real point is not zero identically.
        const Expr w = make_sub(ctx, make_mul(ctx, {y1, differentiate(ctx, y2, x)}),
                                make_mul(ctx, {differentiate(ctx, y1, x), y2}));
        return verify_ode_identity(ctx, w, make_small_integer(ctx, 0), x) == OdeVerdict::refuted;
    };
    std::optional<Expr> first;
    for (const Expr& y : candidates) {
        if (!first) {
            if (solves(y)) first = y;
        } else if (independent(*first, y) && solves(y)) {
            return std::make_pair(*first, y);
        }
    }
    if (!first) return std::nullopt;
    // Abel: the Wronskian of y'' + p*y' + q*y = 0 is exp(-Int(p)).
    const Expr p = make_mul(ctx, {coeffs[1], make_pow(ctx, coeffs[2], make_small_integer(ctx, -1))});
    const Expr w = exp_half_integral(ctx, make_mul(ctx, {make_small_integer(ctx, 2), p}), x, -1);
    const Expr second = reduction_of_order(ctx, *first, w, x);
    if (independent(*first, second) && solves(second)) return std::make_pair(*first, second);
    return std::nullopt;
}

Expr general_solution_from_basis(Context& ctx, const Expr& y1, const Expr& y2, const std::string& x) {
    // The factors both solutions share stand in front: exp(x^2/2)*(C1 +
    // C2*Erf(x)) rather than C1*exp(x^2/2) + C2*exp(x^2/2)*Erf(x).
    // Shared factors are found before the exponentials are merged, so that
    // exp(-x^2/2) stays in front of exp(2*x) and exp(-2*x).
    std::vector<Expr> a = variable_factors(canonical_simplify(ctx, y1), x);
    std::vector<Expr> b = variable_factors(canonical_simplify(ctx, y2), x);
    std::vector<Expr> common;
    for (std::size_t i = 0; i < a.size();) {
        std::size_t j = 0;
        while (j < b.size() && !(b[j] == a[i])) ++j;
        if (j < b.size()) {
            common.push_back(a[i]);
            a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
            ++i;
        }
    }
    const Expr rest1 = merge_exponentials(ctx, product_of_factors(ctx, std::move(a)));
    const Expr rest2 = merge_exponentials(ctx, product_of_factors(ctx, std::move(b)));
    const Expr sum = make_add(ctx, {make_mul(ctx, {make_symbol(ctx, "C1"), rest1}),
                                    make_mul(ctx, {make_symbol(ctx, "C2"), rest2})});
    return make_mul(ctx, {merge_exponentials(ctx, product_of_factors(ctx, std::move(common))), sum});
}

}  // namespace tovalix

// Initial-value problems of linear equations with constant coefficients, solved through the Laplace transform.
#include "ode/laplace_ivp.h"

#include <exception>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "ode/ode_verify.h"
#include "simplify/pipeline.h"
#include "transforms/inverse_laplace.h"
#include "transforms/laplace.h"

namespace tovalix {

namespace {

// The transform variable: a private name, so that it never meets a symbol of the equation.
constexpr const char* kTransformVariable = "_s";
// The dependent variable of the check: the caller's name is not known here.
constexpr const char* kCheckedFunction = "_y";

// Walks the whole tree and reports whether the transform variable or a held LaplaceTransform or
// InverseLaplaceTransform call is left anywhere; either one means the table could not finish an
// inverse, so the result cannot be used as a function of x.
bool holds_transform_residue(const Expr& e) {
    if (e.is_symbol() && e.name() == kTransformVariable) return true;
    if (e.is_function() && (e.name() == fn::InverseLaplaceTransform || e.name() == fn::LaplaceTransform)) return true;
    for (const Expr& op : e.operands())
        if (holds_transform_residue(op)) return true;
    return false;
}

// Callers must pass a non-empty coeffs whose last entry is not zero, since n = coeffs.size() - 1
// is the order and a_n·s^n must be present; solve_ode_laplace checks both before calling.
ODEResult solve(Context& ctx, const std::vector<Rational>& coeffs, const Expr& rhs,
                const std::vector<Rational>& initial_values, const std::string& x) {
    ODEResult result;
    result.method = "Laplace transform IVP";
    const std::size_t n = coeffs.size() - 1;
    const Expr s = make_symbol(ctx, kTransformVariable);
    std::vector<Expr> characteristic;
    // P(s) = Σ a_i·s^i, skipping zero coefficients; for y'' + y, coeffs {1, 0, 1} give 1·s^0 +
    // 1·s^2.
    for (std::size_t i = 0; i <= n; ++i)
        if (!coeffs[i].is_zero())
            characteristic.push_back(make_mul(ctx, {make_number_node(ctx, coeffs[i]),
                                                    make_pow(ctx, s, make_small_integer(ctx, static_cast<long>(i)))}));
    const Expr P = make_add(ctx, std::move(characteristic));
    // L{y^(k)} = s^k·Y − Σ_(j<k) s^(k−1−j)·y^(j)(0)
    std::vector<Expr> initial;
    // Moving the initial-value parts of each L{a_k·y^(k)} to the right adds a_k·v_j·s^(k−1−j) for
    // j < k; values past the end of initial_values count as 0. With coeffs {1, 0, 1} and values
    // {2, 3}, k = 2 gives 2·s + 3, and Y = (2s + 3)/(s^2 + 1) inverts to 2·cos x + 3·sin x.
    for (std::size_t k = 1; k <= n; ++k)
        for (std::size_t j = 0; j < k && j < initial_values.size(); ++j)
            if (!initial_values[j].is_zero())
                initial.push_back(make_mul(ctx, {make_number_node(ctx, coeffs[k] * initial_values[j]),
                                                 make_pow(ctx, s, make_small_integer(ctx, static_cast<long>(k - 1 - j)))}));
    std::vector<Expr> numerators;
    if (!initial.empty()) numerators.push_back(make_add(ctx, std::move(initial)));
    const Expr L = laplace_transform(ctx, rhs, x, kTransformVariable);
    // Each summand of L{rhs} becomes its own numerator, so the inverse transform sees one simpler
    // quotient at a time; a transform that is the number 0 adds nothing.
    if (L.is_add()) {
        for (const Expr& term : L.operands()) numerators.push_back(term);
    } else if (!(L.is_number() && expr_numeric_value(L).is_zero())) {
        numerators.push_back(L);
    }
    // The one factor 1/P(s) is shared by every numerator, so each quotient is numerator·P^(-1).
    const Expr inverse_P = make_pow(ctx, P, make_small_integer(ctx, -1));
    std::vector<Expr> pieces;
    for (const Expr& numerator : numerators)
        pieces.push_back(inverse_laplace_transform(ctx, make_mul(ctx, {numerator, inverse_P}), x, kTransformVariable));
    // With no numerators (zero right-hand side and all initial values zero) the solution is the
    // zero function.
    Expr y = pieces.empty() ? make_small_integer(ctx, 0) : make_add(ctx, std::move(pieces));
    if (holds_transform_residue(y)) {
        result.description = "Laplace IVP: inverse transform beyond current table";
        return result;
    }
    // Runs the simplifier to a fixpoint so the summed pieces are merged before they are checked.
    SimplifyOptions options;
    options.fixpoint = true;
    y = simplify_pipeline(ctx, y, options);
    std::vector<Expr> coefficient_exprs;
    for (const Rational& a : coeffs) coefficient_exprs.push_back(make_number_node(ctx, a));
    // The check rebuilds the equation with kCheckedFunction as the unknown; the answer is kept
    // only if verify_ode_solution returns verified, so an undecided verdict also rejects it.
    const OdeEquation equation = linear_ode_equation(ctx, coefficient_exprs, rhs, x, kCheckedFunction);
    bool holds = verify_ode_solution(ctx, equation, y, false, x, kCheckedFunction) == OdeVerdict::verified;
    // Each y^(j)(0) = v_j is checked as a one-term condition of order j at point 0 with factor 1,
    // the same form solve_ode_laplace_initial_values accepts; the loop stops at the first failure.
    for (std::size_t j = 0; holds && j < n; ++j) {
        OdeGeneralCondition condition;
        condition.terms.push_back(
            OdeConditionTerm{static_cast<int>(j), make_small_integer(ctx, 0), make_small_integer(ctx, 1)});
        condition.value = make_number_node(ctx, j < initial_values.size() ? initial_values[j] : Rational(0));
        holds = verify_ode_condition(ctx, condition, y, x) == OdeVerdict::verified;
    }
    if (!holds) {
        result.description = "Laplace IVP: the answer failed the check";
        return result;
    }
    result.solved = true;
    result.solutions.push_back(y);
    result.description = "Laplace transform IVP (particular solution)";
    return result;
}

}  // namespace

// Both checks come before the try block: an empty vector would make n wrap around, and a zero
// leading coefficient leaves P(s) of lower degree than the equation's order.
ODEResult solve_ode_laplace(Context& ctx, const std::vector<Rational>& coeffs, const Expr& rhs,
                            const std::vector<Rational>& initial_values, const std::string& x) {
    ODEResult result;
    result.method = "Laplace transform IVP";
    if (coeffs.empty()) {
        result.description = "Laplace IVP requires a non-empty coefficient vector";
        return result;
    }
    if (coeffs.back().is_zero()) {
        result.description = "Laplace IVP: the leading coefficient is zero";
        return result;
    }
    // Any std::exception thrown on the way becomes a description instead of leaving this function.
    try {
        return solve(ctx, coeffs, rhs, initial_values, x);
    } catch (const std::exception& e) {
        result.description = std::string("Laplace IVP failed: ") + e.what();
        return result;
    }
}

// Returns nothing unless the equation and its conditions fit the Laplace route; solve_ode_laplace
// is called only after every check here passes.
std::optional<ODEResult> solve_ode_laplace_initial_values(Context& ctx, const std::vector<Expr>& coeffs,
                                                          const Expr& rhs,
                                                          const std::vector<OdeGeneralCondition>& conditions,
                                                          const std::string& x) {
    // An equation of order n needs exactly n conditions, and order 0 (one coefficient) is
    // declined.
    if (coeffs.size() < 2 || conditions.size() != coeffs.size() - 1) return std::nullopt;
    std::vector<Rational> a;
    for (const Expr& c : coeffs) {
        if (!c.is_number()) return std::nullopt;
        a.push_back(expr_numeric_value(c));
    }
    std::vector<Rational> values(conditions.size());
    std::vector<bool> given(conditions.size(), false);
    // Each condition must be one term with a numeric value, an order in 0..n−1 not seen before,
    // point 0 and factor 1. With n conditions and no repeats, every order from 0 to n−1 is given
    // exactly once.
    for (const OdeGeneralCondition& c : conditions) {
        if (c.terms.size() != 1 || !c.value || !c.value.is_number()) return std::nullopt;
        const OdeConditionTerm& term = c.terms.front();
        if (term.order < 0 || static_cast<std::size_t>(term.order) >= values.size() || given[term.order])
            return std::nullopt;
        if (!term.point.is_number() || !expr_numeric_value(term.point).is_zero()) return std::nullopt;
        if (!term.factor.is_number() || !expr_numeric_value(term.factor).is_one()) return std::nullopt;
        given[term.order] = true;
        values[term.order] = expr_numeric_value(c.value);
    }
    ODEResult r = solve_ode_laplace(ctx, a, rhs, values, x);
    // A result that is not usable is reported as nothing, so the driver can try another route.
    if (!r.usable()) return std::nullopt;
    return r;
}

}  // namespace tovalix

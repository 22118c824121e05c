// Bernoulli equations y' + P*y = Q*y^n, linear in u = y^(1 - n).
#include "ode/bernoulli.h"

#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/terms_factors.h"
#include "ode/first_order_linear.h"
#include "ode/isolate_variable.h"
#include "ode/y_power_split.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"

namespace tovalix {

namespace {

// Term limit of the expansion that shows y*(1 - y) as y - y^2.
constexpr std::size_t kBernoulliExpandLimit = 1000;

// Every term must hold y, so a term free of y rejects F. Coefficients of y^1 sum into U and those
// of higher powers into V. The split's exponent must be positive, and every higher exponent must
// equal the first one seen.
std::optional<BernoulliForm> bernoulli_terms(Context& ctx, const Expr& F) {
    const std::vector<Expr> terms = terms_of(F);
    Expr U = make_small_integer(ctx, 0), V = make_small_integer(ctx, 0);
    bool linear = false;
    long n = 0;
    for (const Expr& t : terms) {
        if (is_free_of_variable(t, "y")) return std::nullopt;
        const YPowerSplit s = split_single_y_power(ctx, t);
        if (!s.ok || s.exponent <= 0) return std::nullopt;
        if (s.exponent == 1) {
            U = make_add(ctx, {U, s.coefficient});
            linear = true;
            continue;
        }
        V = make_add(ctx, {V, s.coefficient});
        if (n != 0 && n != s.exponent) return std::nullopt;
        n = static_cast<long>(s.exponent);
    }
    // n stays 0 when no term has an exponent above 1, so n < 2 also rejects a purely linear F.
    // Example y - y^2: U = 1, V = -1, n = 2.
    if (n < 2 || !linear || is_zero_number(U) || is_zero_number(V)) return std::nullopt;
    return BernoulliForm{U, V, n};
}

}  // namespace

std::optional<BernoulliForm> bernoulli_form(Context& ctx, const Expr& F) {
    // F is tried as written first, so an F that already reads correctly is never expanded.
    if (std::optional<BernoulliForm> form = bernoulli_terms(ctx, F)) return form;
    // y*(1 - y) is y - y^2 multiplied out; an F too large to multiply out
    // is no Bernoulli form that the terms show.
    Expr expanded;
    try {
        expanded = canonical_simplify(ctx, expand_and_collect(ctx, F, kBernoulliExpandLimit));
    } catch (const Error& e) {
        // Only the term limit is absorbed; any other simplifier error propagates.
        if (!e.has_code(ErrorCode::kResourceLimit)) throw;
        return std::nullopt;
    }
    // If expansion left F unchanged, a second attempt would only repeat the first failure.
    if (expanded == F) return std::nullopt;
    return bernoulli_terms(ctx, expanded);
}

ODEResult solve_ode_bernoulli(Context& ctx, const Expr& P, const Expr& Q, const Expr& n, const std::string& var) {
    ODEResult r;
    r.method = "Bernoulli substitution";
    if (!n.is_number()) {
        r.description = "Bernoulli exponent n must be a constant";
        return r;
    }
    const Rational v = expr_numeric_value(n);
    if (v.is_zero() || v == Rational(1)) {
        r.description = "Bernoulli equation degenerates to linear (n=0 or n=1)";
        return r;
    }
    // k = 1 - n scales both coefficients: with u = y^k, u' = k*y^(-n)*y', so u' + k*P*u = k*Q.
    // Example n = 3: k = -2, giving u' - 2*P*u = -2*Q.
    const Rational k = Rational(1) - v;
    const Expr K = make_number_node(ctx, k);
    const ODEResult linear = solve_ode_first_order_linear(ctx, make_mul(ctx, {K, P}), make_mul(ctx, {K, Q}), var);
    if (!linear.usable()) {
        r.description = "Bernoulli: failed to solve transformed linear ODE for u";
        return r;
    }
    // y^(1-n) = u solved for y: both signs where 1 - n is even.
    r.solved = true;
    // Only the first solution of the linear equation is used; each expression that isolate_power
    // returns for y becomes a solution, in the order returned.
    for (const Expr& y : isolate_power(ctx, make_small_integer(ctx, 1), K, linear.solutions[0]))
        r.solutions.push_back(canonical_simplify(ctx, y));
    r.description = "Bernoulli ODE solved via u = y^(1-n) substitution";
    // Only a positive n sets the equilibrium family C.
    if (v > Rational(0)) r.equilibrium_family = make_symbol(ctx, "C");
    return r;
}

}  // namespace tovalix

// Euler's substitutions for integrands with one square root of a quadratic.
#pragma once

#include <optional>
#include <string>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"

namespace tovalix {

// A root call sqrt(a·x² + b·x + c) and the coefficients of its radicand.
struct QuadraticRadical {
    Expr radical;
    Rational c, b, a;
};

// The first root call of a quadratic in e (depth first, each node before its
// operands): a sum of at least two terms, each a number, x, x², or a number
// times x or x², not all coefficients 0. Inside other root calls the search
// goes on when they are no such quadratic.
std::optional<QuadraticRadical> find_quadratic_radical(const Expr& e, const std::string& var);

// When f holds such a root √R and no other call that depends on x: Euler I
// (√R = s·x + t, s = √a rational, a > 0) or else Euler II (√R = x·t + ρ,
// ρ = √c rational, c > 0) makes f rational in t; the integral in t is handed
// to integrate_risch and t substituted back. Outcomes: {ok, F, "Euler I
// executed" / "Euler II executed"}; {!ok, f, "Euler: √a or √c not rational
// — deferred"}; {!ok, f, "Euler: transformed integral non-elementary"};
// {!ok, f, "Euler failed: " + the Error's text}; none of them a verdict.
// Nothing when there is no such root. The working symbol never equals a
// symbol of f.
std::optional<IntegrationResult> rule_euler_substitution(Context& ctx, const Expr& f, const std::string& var);

}  // namespace tovalix

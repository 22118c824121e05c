// The matcher of known definite integrals: its frame, bound classes and shared shape predicates.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The closed form of the integral of f in var from a to b when f and the
// bounds have one of the known shapes, tried in a fixed chain; the first
// form that accepts answers. A form tests the shape structurally, with exact
// rational comparisons only, and declines when any condition of convergence
// it needs is not shown. A value is an exact expression (Pi, Catalan,
// EulerGamma, Zeta, Gamma, log, sqrt, Erf ...); the Symbol "inf" is the
// verdict that the integral diverges to +inf. Infinite bounds are read by
// integration_bound_point (+inf upper, -inf lower). Errors of the builders pass.
std::optional<Expr> match_known_definite_integral(Context& ctx, const Expr& f, const std::string& var, const Expr& a,
                                                  const Expr& b);

// Asked by the driver when the chain has no form for f: the families of the
// chain read more widely (any power of x, any positive rate, larger moments,
// number powers of sin and cos), with the same conventions and the same
// refusals where convergence is not shown.
std::optional<Expr> match_general_definite_integral(Context& ctx, const Expr& f, const std::string& var, const Expr& a,
                                                    const Expr& b);

// The bound class: +1 for +inf, -1 for -inf, 0 for a finite bound.
int classify_bound(const Expr& bound);

// u when e is sqrt(u), or sqrt(u)^q with a number q < 0.
std::optional<Expr> sqrt_radicand(const Expr& e);

// e is a call of `name` with at least one operand.
bool is_function_named(const Expr& e, const std::string& name);

// The value of a number, or of a product of numbers and reciprocals of numbers.
std::optional<Rational> rational_constant(const Expr& e);

// e is k·pi (pi the Symbol or zero-argument call "Pi" or "pi").
bool is_rational_multiple_of_pi(const Expr& e, const Rational& k);

// e is var^q for the number q.
bool is_variable_power(const Expr& e, const std::string& var, const Rational& q);

// e is var^2.
bool is_variable_squared(const Expr& e, const std::string& var);

}  // namespace tovalix

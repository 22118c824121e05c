// Shape predicates and matchers that the limit, summation and definite-integral rules share.
#pragma once

#include <optional>
#include <string>

#include "base/rational.h"
#include "expr/expr.h"
#include "expr/expr_predicates.h"

namespace tovalix {

// Every test here looks at the expression exactly as the canonical builders
// left it (node kinds, operand counts and order): nothing is simplified,
// expanded or evaluated, and no node is built. A shape that does not fit
// answers false or no value; an empty handle reaching an accessor is Error
// 100 "invalid expression".

// No Symbol named var occurs in e, the node e itself included: the bare
// Symbol var is not free of var (the same answer as is_free_of_variable).
inline bool expr_is_free_of(const Expr& e, const std::string& var) { return is_free_of_variable(e, var); }

// e contains log(x) (one operand, structurally equal to x) at any depth,
// e itself included.
bool contains_log_of(const Expr& x, const Expr& e);

// e contains a call of tan, cot, sec, csc, log or abs, whatever its arguments.
bool contains_singular_function(const Expr& e);

// e is a sum of exactly two terms: the number 1 and a product holding the
// number -1 and cos(var), in either order.
bool is_one_minus_cos(const std::string& var, const Expr& e);

// e is var, a product of var with factors free of var, or a sum of such
// linear terms and terms free of var, in any nesting of sums (a·x + b);
// not x^2, a·(x + 1) or sin(x).
bool is_linear_in_var(const std::string& var, const Expr& e);

// e, after dropping a leading factor -1 of a two-factor product, is a power
// whose exponent equals E; its base is written to `base` (only on success).
// The dropped sign is not reported.
bool match_power_with_exponent(const Expr& E, const Expr& e, Expr& base);

// u when e is the two-factor product -1·u or u·(-1).
std::optional<Expr> match_negation(const Expr& e);

// The base r when e is the power r^var with the bare Symbol var as exponent;
// r itself is not examined (it may contain var).
std::optional<Expr> geometric_ratio_of(const Expr& e, const std::string& var);

// e is exp(g) where g, or a factor of the product g, is var^n with a number n < 0.
bool is_exp_of_negative_power(const std::string& var, const Expr& e);

// c when e is fname(u) with u = var (c = 1), c·var or var·c with a number c.
std::optional<Rational> named_function_linear_coefficient(const std::string& var, const Expr& e,
                                                          const std::string& fname);

}  // namespace tovalix

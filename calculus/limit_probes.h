// Probes of the limit computation: growth classes and levels, divergence signs, degrees and
// leading coefficients, linear coefficients, exponential growth, and the rewriters that change
// the variable (x = exp(w), a subexpression replaced by 1/t).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The sign of the limit of e at +inf: +1 for +inf, -1 for -inf, 0 when e has a
// finite limit or none is decided. Decided by the dominant terms (the limit
// engine), so x - x^2 is -1 whatever the order of the terms.
int divergence_sign(Context& ctx, const std::string& var, const Expr& e);

// A single term's kind of growth at +inf: kind 0 a power x^r (value r), 1 a
// power log(x)^r (value r), 2 an exponential exp(c*x) (value c); kind -1
// (value 0) for anything else. Only the shape is read.
struct GrowthClass {
    Rational value;
    int kind = -1;
};
GrowthClass growth_class(const std::string& var, const Expr& e);

// The level of growth at +inf: 0 constants, 1 logarithms of growing terms, 2
// powers of x, 3 exponentials of logarithmic terms, 4 exponentials of powers,
// 5 and above towers; other nodes take the largest level of their operands.
int growth_level(Context& ctx, const std::string& var, const Expr& e);

// The subexpressions of e at level k, in the order met (repeats possible):
// x at level 2, log calls at level 1, exp calls whose level is k for k > 2, the
// base x of a power at level 2.
std::vector<Expr> collect_level_subexpressions(Context& ctx, const std::string& var, const Expr& e, int k);

// Degree and leading coefficient of e read as a polynomial in var with
// coefficients free of var. The terms are expanded and like powers collected
// first, so cancelled leading terms lower the degree (((x+1)^2 - x^2)/x has a
// numerator of degree 1). ok is false for anything that is no such polynomial,
// and when a coefficient's vanishing is not decided.
struct PolyDegreeLc {
    std::int64_t degree = 0;
    Expr leading_coefficient;
    bool ok = false;
};
PolyDegreeLc degree_and_leading_coefficient(Context& ctx, const std::string& var, const Expr& e);
PolyDegreeLc sym_poly_deg_lc(Context& ctx, const Expr& e, const std::string& var);

// The coefficient c of a term c*x with c free of var: x gives 1, a product
// holding x once with other factors free of var gives their product, a sum
// gives the first term's coefficient that exists.
std::optional<Expr> first_linear_coefficient(Context& ctx, const std::string& var, const Expr& e);

// For exp(u), exp(u)^k, e^u and (e^u)^k with a number k: +1 when the power
// grows without bound at +inf, -1 when it tends to 0; nothing when the limit of
// u is finite or not decided, or for other shapes. The sign comes from the
// limit of k*u, not from one coefficient (exp(x^2 - 3*x) grows).
std::optional<int> exponential_growth_sign(Context& ctx, const std::string& var, const Expr& e);

// The total exponent of w in a product of powers of w and log(w) factors (log
// counting 0): w gives 1, log(w) 0, w^e e for e a number or symbol, a product
// the sum of its factors' exponents; nothing for anything else.
std::optional<Expr> exponent_in_w(Context& ctx, const Expr& w, const Expr& e);

// For one factor t of a product: a power b^g with g not a number and free of
// var and b linear in var is recorded in found (a second one, or any other
// factor holding var, sets other_dependence).
void scan_constant_exponent_power(const std::string& var, const Expr& t, Expr& found, bool& other_dependence);

// e with log(x) replaced by r_log and every other occurrence of x, inside any
// function too, by r_var: under x = exp(w), r_var = exp(w) and r_log = w the
// result equals e.
Expr substitute_var_and_log(Context& ctx, const std::string& var, const Expr& r_var, const Expr& r_log,
                            const Expr& e);

// e with every occurrence of target (structural equality) replaced.
Expr replace_subexpression(Context& ctx, const Expr& target, const Expr& replacement, const Expr& e);

// A symbol name starting with base that occurs in none of the expressions:
// base itself, else base followed by _1, _2, ...
std::string fresh_symbol_name(const std::string& base, const std::vector<Expr>& avoid);

}  // namespace tovalix

// Structural matchers of the limit computation: quotient splitting, quadratic
// coefficients, logarithm terms, common denominators and reciprocal trigonometric rewriting.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// (numerator, denominator) of e read as N*D^-1: a power b^c with a negative
// number c gives (1, b^-c); a product of several factors gives its factors
// with a negative number exponent (inverted) as D and the others as N.
// Nothing when no such factor exists. N*D^-1 always equals e.
std::optional<std::pair<Expr, Expr>> split_numerator_denominator(Context& ctx, const Expr& e);

// True when e is a polynomial in var of degree exactly 2 with rational
// coefficients; a and b are then the coefficients of var^2 and var. False for
// anything else (a and b untouched).
bool quadratic_coefficients(Context& ctx, const std::string& var, const Expr& e, Rational& a, Rational& b);

// One term c*log(u) of a sum.
struct LogTerm {
    Rational coefficient;
    Expr argument;
};

// Splits e (a sum or a single term) into terms c*log(u) with a rational c
// and the other terms, so that sum(c*log(u)) + sum(others) equals e: log(u)
// and a product of a number and one log(u) are log terms; every other term,
// a product holding a log beside further factors included, is an other term.
void collect_log_terms(const Expr& e, std::vector<LogTerm>& logs, std::vector<Expr>& others);

// Every term of the sum e (or e itself) as N*D^-1 with one shared D:
// (sum of the N, D). A term's reciprocal factors (exponent -1) are multiplied
// into its denominator; a term without one, or whose denominator differs
// from the shared one, makes the whole answer nothing. The answer's quotient
// always equals e.
std::optional<std::pair<Expr, Expr>> factor_common_denominator(Context& ctx, const Expr& e);

// tan, cot, sec, csc (and coth, sech, csch) of one argument as quotients of
// sin and cos (sinh and cosh) throughout sums, products, powers and the
// arguments of every function, so that hidden denominators appear as powers
// with exponent -1.
Expr rewrite_reciprocal_trig(Context& ctx, const Expr& e);

}  // namespace tovalix

// is_the_variable, is_free_of_variable and free_symbol_names: which Symbols an
// expression is or contains; the infinity Symbol and the sums and products of it that have no value.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "expr/expr.h"

namespace tovalix {

// e is the Symbol named var.
bool is_the_variable(const Expr& e, const std::string& var);

// e is the call name(var): exactly one operand, the Symbol var.
bool is_named_function_of_var(const Expr& e, const std::string& name, const std::string& var);

// For a Symbol: its name differs from var. Otherwise: no operand at any depth
// is a Symbol named var (function names are not compared; numbers are free).
bool is_free_of_variable(const Expr& e, const std::string& var);

// The names of all Symbols of e, sorted (function names are not symbols).
// Each distinct node is visited once, without recursion, so neither a deep
// nor a heavily shared expression is a problem.
std::set<std::string> free_symbol_names(const Expr& e);

// The Symbol that stands for +infinity in limits and integrals; -infinity
// is the product (-1)*inf.
inline constexpr const char* kInfinitySymbolName = "inf";
bool is_infinity_symbol(const Expr& e);
// A Symbol that any spelling of infinity names (is_infinity_name): inf, Inf, infinity, ...
bool names_infinity(const Expr& e);

// The canonical builders call these so that infinity (in any spelling) never cancels: a sum
// whose terms (the n operands from `terms` on) hold infinities of opposite
// signs, or of a sign that a factor other than a number leaves open
// (inf - inf, 2*inf - inf, x*inf - inf), is undefined: Error 602 "undefined:
// inf - inf". A product whose numbers multiply to 0 and that has an infinite
// factor (inf, or a positive power of it): Error 602 "undefined: 0*inf".
void check_sum_of_infinities(const Expr* terms, std::size_t n);
void check_zero_times_infinity(const Expr* factors, std::size_t n);

}  // namespace tovalix

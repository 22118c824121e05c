// Node builders: numbers, symbols, function calls, sums, products and powers (canonical when the Context asks).
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/rational.h"
#include "base/source_span.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Every builder takes the Context first and a trailing SourceSpan (empty by
// default; an empty span lets the Context's cached nodes serve). Equal
// arguments in one Context give the identical node.

// Symbol node; Error 100 "symbol name must not be empty".
Expr make_symbol(Context& ctx, std::string name, SourceSpan span = {});

// Integer nodes.
Expr make_integer_node(Context& ctx, const mpz_class& value, SourceSpan span = {});
Expr make_integer_node(Context& ctx, const mpz_class& value, std::size_t span_begin, std::size_t span_end);
Expr make_small_integer(Context& ctx, long value, SourceSpan span = {});

// Integer node when the denominator is 1, else Rational node.
Expr make_number_node(Context& ctx, const Rational& value, SourceSpan span = {});

// Function call; the aliases arctan, arcsin, arccos, erf, erfc, erfi and ln
// are renamed first (log2 and log10 stay functions of their own). Error 100
// "unknown function or invalid arity: <name>" when the registry refuses.
Expr make_function_call(Context& ctx, std::string name, std::vector<Expr> args, SourceSpan span = {});

// pi as every result spells it: the Symbol that the parser reads from "Pi".
// (A call Pi() with no arguments means the same number but prints as a call.)
Expr make_pi(Context& ctx);

// Sum, product and power: canonical when ctx.canonicalise() is set, else
// plain nodes over the operands as given.
Expr make_add(Context& ctx, std::vector<Expr> operands, SourceSpan span = {});
Expr make_mul(Context& ctx, std::vector<Expr> operands, SourceSpan span = {});
Expr make_pow(Context& ctx, Expr base, Expr exponent, SourceSpan span = {});

// Plain nodes with the empty span, whatever the switch.
Expr make_add_node(Context& ctx, std::vector<Expr> operands);
Expr make_mul_node(Context& ctx, std::vector<Expr> operands);
Expr make_pow_node(Context& ctx, Expr base, Expr exponent);

// make_mul_node over runs of `factors`: product i over factors[starts[i]]
// up to factors[starts[i + 1]] (starts has one entry more than there are
// products). The same nodes as one call per product, made together with far
// less locking of the node table. The factors are moved out.
std::vector<Expr> make_mul_nodes(Context& ctx, std::vector<Expr>& factors, const std::vector<std::size_t>& starts);

// Conveniences over the builders above: -a, a - b, a / b (as a * b^-1),
// 1 / a (as a^-1).
Expr make_neg(Context& ctx, Expr a);
Expr make_sub(Context& ctx, Expr a, Expr b);
Expr make_div(Context& ctx, Expr a, Expr b);
Expr make_reciprocal(Context& ctx, Expr a);

// A node of the same kind (and name) as node over new operands, through the
// public builders; numbers and symbols come back as themselves.
Expr rebuild_with_operands(Context& ctx, const Expr& node, std::vector<Expr> operands);

// The registered name of a function alias, or the name itself.
std::string_view canonical_function_name(std::string_view name) noexcept;

}  // namespace tovalix

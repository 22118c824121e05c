// Canonical simplifier: bottom-up rebuild with sum, product and power identities, function rewrite rules and a cache.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The canonical form of e in ctx. Results are memoised in the Context's
// SimplifyCache. Error 300 "expression nesting too deep (> N)" when this
// thread's nesting of uncached simplifications exceeds ctx.limits().max_depth
// (0 disables the check); other errors of builders and rules pass through.
Expr canonical_simplify(Context& ctx, const Expr& e);

// The argument u when e is f(u)^4 with f named `name` and one argument.
std::optional<Expr> match_fourth_power(const Expr& e, const std::string& name);

// canonical_simplify of every element, results in input order. One element is
// simplified on the calling thread; two or more run as one task each on the
// worker pool. The first failing element (by index) rethrows its exception,
// after every task has finished.
std::vector<Expr> canonical_simplify_batch(Context& ctx, const std::vector<Expr>& exprs);

// Registers canonical_simplify and the polynomial fraction cancellation in
// the service registry (expr/services.h); register_library_services calls it.
void register_simplifier_services();

}  // namespace tovalix

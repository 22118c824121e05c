// The shared bottom-up walk of the special-function passes: operands first, then one rule on the node.
#pragma once

#include <optional>

#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"

namespace tovalix::special_detail {

// Applies `rule` (Context&, const Expr& call) -> std::optional<Expr> to every
// call node bottom-up (rewrite_bottom_up: a node is rebuilt only when one of
// its operands changed, a rule's result is not walked again, shared
// sub-expressions are rewritten once per walk). `contains` is asked once, for
// the whole expression: when it finds no call of the pass's names the input
// comes back as the very same node.
template <class Contains, class Rule>
Expr walk_special_pass(Context& ctx, const Expr& e, Contains contains, Rule rule) {
    if (!contains(e)) return e;
    auto leaf = [](const Expr& x) -> std::optional<Expr> {
        if (x.operands().empty() && !x.is_function()) return x;
        return std::nullopt;
    };
    auto on_call = [&rule](Context& c, const Expr& x) -> std::optional<Expr> {
        if (!x.is_function()) return std::nullopt;
        return rule(c, x);
    };
    return rewrite_bottom_up(ctx, e, leaf, on_call);
}

// Exact value of a number node, or nothing.
inline std::optional<Rational> number_value(const Expr& e) {
    if (!e.is_number()) return std::nullopt;
    return expr_numeric_value(e);
}

// pi as the parser reads "Pi" (the spelling of every result), and sqrt(Pi).
inline Expr pi_constant(Context& ctx) { return make_pi(ctx); }
inline Expr sqrt_pi(Context& ctx) { return make_function_call(ctx, fn::sqrt, {pi_constant(ctx)}); }

}  // namespace tovalix::special_detail

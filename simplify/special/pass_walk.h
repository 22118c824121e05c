// The shared bottom-up walk of the special-function passes: operands first, then one rule on the node.
#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "simplify/depth_guard.h"

namespace tovalix::special_detail {

// Applies `rule` (Context&, const Expr& call) -> std::optional<Expr> to every
// call node bottom-up. A node is rebuilt only when one of its operands
// changed (node identity); a rule's result is not walked again. Shared
// sub-expressions are rewritten once per walk (memo keyed by node), so a
// heavily shared graph costs time linear in its number of distinct nodes.
// `contains` is asked once, for the whole expression: when it finds no call
// of the pass's names the input comes back as the very same node.
template <class Contains, class Rule>
class SpecialPassWalk {
public:
    SpecialPassWalk(Context& ctx, Rule& rule) : ctx_(ctx), rule_(rule) {}

    Expr run(const Expr& e, Contains& contains) {
        if (!contains(e)) return e;
        return visit(e);
    }

private:
    Expr visit(const Expr& e) {
        const auto& ops = e.operands();
        if (ops.empty() && !e.is_function()) return e;
        if (auto it = memo_.find(e.get()); it != memo_.end()) return it->second;
        WalkDepthGuard guard(ctx_.limits().max_depth);
        Expr node = e;
        if (!ops.empty()) {
            std::vector<Expr> out;
            out.reserve(ops.size());
            bool changed = false;
            for (const Expr& op : ops) {
                Expr r = visit(op);
                if (r.get() != op.get()) changed = true;
                out.push_back(std::move(r));
            }
            if (changed) node = rebuild_with_operands(ctx_, e, std::move(out));
        }
        if (node.is_function()) {
            if (std::optional<Expr> r = rule_(ctx_, node)) node = std::move(*r);
        }
        memo_.emplace(e.get(), node);
        return node;
    }

    Context& ctx_;
    Rule& rule_;
    // Keys stay alive: every key is an operand of the input, which the caller holds.
    std::unordered_map<const ExprNode*, Expr> memo_;
};

template <class Contains, class Rule>
Expr walk_special_pass(Context& ctx, const Expr& e, Contains contains, Rule rule) {
    SpecialPassWalk<Contains, Rule> walk(ctx, rule);
    return walk.run(e, contains);
}

// Exact value of a number node, or nothing.
inline std::optional<Rational> number_value(const Expr& e) {
    if (!e.is_number()) return std::nullopt;
    return expr_numeric_value(e);
}

// The call Pi() and sqrt(Pi()).
inline Expr pi_call(Context& ctx) { return make_function_call(ctx, "Pi", {}); }
inline Expr sqrt_pi(Context& ctx) { return make_function_call(ctx, "sqrt", {pi_call(ctx)}); }

}  // namespace tovalix::special_detail

// Rewriting an expression from its operands up: one level, and the whole walk with a memo of shared nodes.
// Every area that rebuilds an expression node by node goes through these, so
// each walk counts against the nesting limit and a shared graph is walked once.
#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/builders.h"
#include "expr/context.h"
#include "expr/depth_guard.h"
#include "expr/expr.h"

namespace tovalix {

namespace rewrite_detail {

// Every operand through f; e itself (the same node) when none changed, so an
// untouched part of a graph keeps its identity and its cached forms.
template <class F>
Expr map_operands(Context& ctx, const Expr& e, F& f) {
    const SmallOperands& ops = e.operands();
    if (ops.empty()) return e;
    std::vector<Expr> out;
    out.reserve(ops.size());
    bool changed = false;
    for (const Expr& op : ops) {
        out.push_back(f(op));
        if (out.back().get() != op.get()) changed = true;
    }
    if (!changed) return e;
    return rebuild_with_operands(ctx, e, std::move(out));
}

}  // namespace rewrite_detail

// One level: every operand of e through f (Expr f(const Expr& operand)) and e
// rebuilt when one changed (node identity), else e itself. For a pass that
// recurses through itself; the level counts against the Context's max_depth
// (Error 300 "expression nesting too deep (> N)").
template <class F>
Expr rebuild_if_operands_changed(Context& ctx, const Expr& e, F&& f) {
    if (e.operands().empty()) return e;
    WalkDepthGuard guard(ctx.limits().max_depth);
    return rewrite_detail::map_operands(ctx, e, f);
}

// The whole walk, operands first. At each node:
//   pre(const Expr&) -> std::optional<Expr>: a value for the whole node (its
//     operands are not visited), or nothing to go on;
//   the operands are rewritten and the node rebuilt when one changed;
//   post(Context&, const Expr& rebuilt) -> std::optional<Expr>: a replacement
//     of the rebuilt node, which is not walked again.
// Shared sub-expressions are rewritten once per walk (memo keyed by node), so
// a heavily shared graph costs time linear in its number of distinct nodes;
// pre and post must therefore depend on the node alone. Each level counts
// against the Context's max_depth.
template <class Pre, class Post>
class BottomUpRewrite {
public:
    BottomUpRewrite(Context& ctx, Pre& pre, Post& post) : ctx_(ctx), pre_(pre), post_(post) {}

    Expr operator()(const Expr& e) {
        if (std::optional<Expr> r = pre_(e)) return std::move(*r);
        if (auto it = memo_.find(e.get()); it != memo_.end()) return it->second;
        WalkDepthGuard guard(ctx_.limits().max_depth);
        Expr node = rewrite_detail::map_operands(ctx_, e, *this);
        if (std::optional<Expr> r = post_(ctx_, node)) node = std::move(*r);
        memo_.emplace(e.get(), node);
        return node;
    }

private:
    Context& ctx_;
    Pre& pre_;
    Post& post_;
    // Keys stay alive: every key is part of the input, which the caller holds.
    std::unordered_map<const ExprNode*, Expr> memo_;
};

template <class Pre, class Post>
Expr rewrite_bottom_up(Context& ctx, const Expr& e, Pre pre, Post post) {
    BottomUpRewrite<Pre, Post> walk(ctx, pre, post);
    return walk(e);
}

// The walk with a pre step only: the rebuilt nodes are kept as they are.
template <class Pre>
Expr rewrite_bottom_up(Context& ctx, const Expr& e, Pre pre) {
    auto keep = [](Context&, const Expr&) -> std::optional<Expr> { return std::nullopt; };
    return rewrite_bottom_up(ctx, e, std::move(pre), keep);
}

}  // namespace tovalix

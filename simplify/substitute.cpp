// Substitution of values for symbols, and replacement of subexpressions with a count limit.
#include "simplify/substitute.h"

#include <optional>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/depth_guard.h"
#include "simplify/rewrite_walk.h"

namespace tovalix {

namespace {

Expr substitute_symbols_walk(Context& ctx, const Expr& e, const std::unordered_map<std::string, Expr>& values) {
    if (e.is_symbol()) {
        auto it = values.find(e.name());
        if (it != values.end()) return it->second;
    }
    WalkDepthGuard guard(ctx.limits().max_depth);
    std::vector<Expr> out;
    out.reserve(e.operand_count());
    for (const Expr& op : e.operands()) out.push_back(substitute_symbols_walk(ctx, op, values));
    return rebuild_with_operands(ctx, e, std::move(out));
}

}  // namespace

Expr substitute_variable(Context& ctx, const Expr& e, const std::string& var, const Expr& value) {
    auto replace = [&](const Expr& x) -> std::optional<Expr> {
        if (x.is_symbol() && x.name() == var) return value;
        if (x.operands().empty()) return x;
        return std::nullopt;
    };
    auto keep = [](Context&, const Expr&) -> std::optional<Expr> { return std::nullopt; };
    return rewrite_bottom_up(ctx, e, replace, keep);
}

Expr substitute_symbols(Context& ctx, const Expr& e, const std::unordered_map<std::string, Expr>& values) {
    return substitute_symbols_walk(ctx, e, values);
}

Expr replace_with_limit_impl(Context& ctx, const Expr& e, const Expr& target, const Expr& replacement,
                             std::uint64_t limit, std::uint64_t& count) {
    if (e == target) {
        if (count >= limit) throw Error(ErrorCode::kResourceLimit, "replacement limit exceeded");
        ++count;
        return replacement;
    }
    WalkDepthGuard guard(ctx.limits().max_depth);
    std::vector<Expr> out;
    out.reserve(e.operand_count());
    for (const Expr& op : e.operands()) {
        out.push_back(replace_with_limit_impl(ctx, op, target, replacement, limit, count));
    }
    return rebuild_with_operands(ctx, e, std::move(out));
}

Expr replace_with_limit(Context& ctx, const Expr& e, const Expr& target, const Expr& replacement,
                        std::uint64_t limit) {
    std::uint64_t count = 0;
    return replace_with_limit_impl(ctx, e, target, replacement, limit, count);
}

}  // namespace tovalix

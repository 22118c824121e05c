// Substitution of values for symbols, and replacement of subexpressions with a count limit.
#include "simplify/substitute.h"

#include <optional>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/depth_guard.h"
#include "expr/rewrite_walk.h"

namespace tovalix {

Expr substitute_variable(Context& ctx, const Expr& e, const std::string& var, const Expr& value) {
    // The matching symbol becomes value and any other leaf is returned as itself. Nodes with
    // operands get nullopt, which leaves them to rewrite_bottom_up.
    auto replace = [&](const Expr& x) -> std::optional<Expr> {
        if (x.is_symbol() && x.name() == var) return value;
        if (x.operands().empty()) return x;
        return std::nullopt;
    };
    return rewrite_bottom_up(ctx, e, replace);
}

Expr substitute_symbols(Context& ctx, const Expr& e, const std::unordered_map<std::string, Expr>& values) {
    // All names are looked up in the same map during one walk, rather than substituting one key
    // after another.
    auto replace = [&](const Expr& x) -> std::optional<Expr> {
        if (x.is_symbol()) {
            auto it = values.find(x.name());
            if (it != values.end()) return it->second;
        }
        if (x.operands().empty()) return x;
        return std::nullopt;
    };
    return rewrite_bottom_up(ctx, e, replace);
}

Expr replace_with_limit_impl(Context& ctx, const Expr& e, const Expr& target, const Expr& replacement,
                             std::uint64_t limit, std::uint64_t& count) {
    // The match is tested before descending, so a matched subtree is replaced whole and not
    // searched inside. The replacement is returned without recursion, so a replacement that
    // contains target is not scanned again.
    if (e == target) {
        // The count is checked before it is incremented. With limit 2 the third match throws, and
        // with limit 0 the first match throws.
        if (count >= limit) throw Error(ErrorCode::kResourceLimit, "replacement limit exceeded");
        ++count;
        return replacement;
    }
    // Every occurrence counts against the limit, shared ones too: no memo here.
    return rebuild_if_operands_changed(
        ctx, e, [&](const Expr& op) { return replace_with_limit_impl(ctx, op, target, replacement, limit, count); });
}

Expr replace_with_limit(Context& ctx, const Expr& e, const Expr& target, const Expr& replacement,
                        std::uint64_t limit) {
    // Each call starts its own budget at 0. A caller that needs one budget across several
    // expressions can call replace_with_limit_impl with a shared count.
    std::uint64_t count = 0;
    return replace_with_limit_impl(ctx, e, target, replacement, limit, count);
}

}  // namespace tovalix

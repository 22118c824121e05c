// Substitution: replaces occurrences of a target and rebuilds only the paths above them.
#include "expr/substitute.h"

#include <optional>

#include "base/error.h"
#include "expr/rewrite_walk.h"

namespace tovalix {

Expr substitute_occurrences(Context& ctx, const Expr& expression, const Expr& target, const Expr& value) {
    if (!expression && !target) return value;
    if (!expression || !target) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    // An occurrence is the target node itself or, when both are symbols, any symbol of the same
    // name; a leaf that is neither comes back unchanged, and any other node gives nullopt to
    // rewrite_bottom_up.
    auto occurrence = [&](const Expr& e) -> std::optional<Expr> {
        if (e.get() == target.get()) return value;
        if (e.is_symbol() && target.is_symbol() && e.get()->payload.name() == target.get()->payload.name()) return value;
        if (e.operands().empty()) return e;
        return std::nullopt;
    };
    return rewrite_bottom_up(ctx, expression, occurrence);
}

}  // namespace tovalix

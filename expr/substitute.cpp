// Substitution: replaces occurrences of a target and rebuilds only the paths above them.
#include "expr/substitute.h"

#include <string>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"

namespace tovalix {

namespace {

struct Substituter {
    Context& ctx;
    const Expr& target;
    const Expr& value;
    std::size_t limit;

    bool matches(const Expr& e) const {
        if (e.get() == target.get()) return true;
        return e.is_symbol() && target.is_symbol() && e.get()->payload.name() == target.get()->payload.name();
    }

    Expr run(const Expr& e, std::size_t depth) {
        if (matches(e)) return value;
        const SmallOperands& ops = e.operands();
        if (ops.empty()) return e;
        // Recursion follows the tree's height, which the manager bounds; the
        // guard keeps a foreign or corrupted graph from exhausting the stack.
        if (depth > limit)
            throw Error(ErrorCode::kResourceLimit, "expression nesting too deep (> " + std::to_string(limit) + ")");
        std::vector<Expr> fresh;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            Expr r = run(ops[i], depth + 1);
            if (fresh.empty()) {
                if (r.get() == ops[i].get()) continue;
                fresh.reserve(ops.size());
                for (std::size_t j = 0; j < i; ++j) fresh.push_back(ops[j]);
            }
            fresh.push_back(std::move(r));
        }
        if (fresh.empty()) return e;
        switch (e.get()->kind) {
            case ExprKind::Function: return make_function_call(ctx, std::string(e.get()->payload.name()), std::move(fresh));
            case ExprKind::Add: return make_add(ctx, std::move(fresh));
            case ExprKind::Mul: return make_mul(ctx, std::move(fresh));
            case ExprKind::Pow:
                if (fresh.size() == 2) return make_pow(ctx, std::move(fresh[0]), std::move(fresh[1]));
                return e;
            case ExprKind::Integer:
            case ExprKind::Rational:
            case ExprKind::Symbol: break;
        }
        return e;
    }
};

}  // namespace

Expr substitute_occurrences(Context& ctx, const Expr& expression, const Expr& target, const Expr& value) {
    if (!expression && !target) return value;
    if (!expression || !target) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    Substituter s{ctx, target, value, ctx.expr_manager().max_depth() + 1};
    return s.run(expression, 1);
}

}  // namespace tovalix

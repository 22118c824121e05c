// The engine's limit operation and its JSON reply.
#include <string>

#include "base/error.h"
#include "calculus/infinity.h"
#include "calculus/limit.h"
#include "engine/engine.h"
#include "engine/json_serialize.h"
#include "simplify/assumption_rewrite.h"

namespace tovalix {

namespace {

// The point text: "inf" and the like are the infinite points, NaN none.
Expr parse_limit_point(Engine& engine, Context& ctx, const std::string& point) {
    // Infinity texts map straight to a signed infinity without the parser; a positive sign gives
    // positive infinity.
    if (const std::optional<int> s = infinity_text_sign(point)) return make_signed_infinity(ctx, *s > 0);
    Expr p = engine.parse(point);
    // A parsed NaN symbol, in either spelling, is rejected with kInvalidArgument.
    if (p.is_symbol() && (p.name() == "NaN" || p.name() == "nan"))
        throw Error(ErrorCode::kInvalidArgument, "NaN is no limit point");
    return p;
}

}  // namespace

Expr Engine::limit(const std::string& text, const std::string& var, const std::string& point) {
    Expr e = parse(text);
    // Assumptions rewrite the expression before the limit is taken; with none the parsed form is
    // used unchanged.
    if (!assumptions_.empty()) e = simplify_with_assumptions(context_, e, assumptions_);
    const Expr p = parse_limit_point(*this, context_, point);
    return compute_limit(context_, e, var, p);
}

// Takes the same steps as the two-sided limit, but side chooses which one-sided limit is computed.
Expr Engine::limit(const std::string& text, const std::string& var, const std::string& point, LimitSide side) {
    Expr e = parse(text);
    if (!assumptions_.empty()) e = simplify_with_assumptions(context_, e, assumptions_);
    const Expr p = parse_limit_point(*this, context_, point);
    return compute_one_sided_limit(context_, e, var, p, side);
}

std::string Engine::limit_json(const std::string& text, const std::string& var, const std::string& point) {
    // Wraps only the two-sided limit. Errors from parsing or from the limit pass out of this
    // method uncaught.
    return "{\"result\":" + serialize_expr_json(limit(text, var, point)) + "}";
}

}  // namespace tovalix

// The engine's limit operation and its JSON reply.
#include <string>

#include "base/error.h"
#include "calculus/infinity.h"
#include "engine/engine.h"
#include "engine/json_serialize.h"
#include "expr/services.h"
#include "simplify/assumption_rewrite.h"

namespace tovalix {

Expr Engine::limit(const std::string& text, const std::string& var, const std::string& point) {
    const LimitService lim = limit_service();
    if (!lim) throw Error(ErrorCode::kUnsupported, "limit: not available yet");
    Expr e = parse(text);
    if (!assumptions_.empty()) e = simplify_with_assumptions(context_, e, assumptions_);
    Expr p;
    if (const std::optional<int> s = infinity_text_sign(point)) {
        p = make_signed_infinity(context_, *s > 0);
    } else {
        p = parse(point);
        if (p.is_symbol() && (p.name() == "NaN" || p.name() == "nan"))
            throw Error(ErrorCode::kInvalidArgument, "NaN is no limit point");
    }
    return lim(context_, e, var, p);
}

std::string Engine::limit_json(const std::string& text, const std::string& var, const std::string& point) {
    return "{\"result\":" + serialize_expr_json(limit(text, var, point)) + "}";
}

}  // namespace tovalix

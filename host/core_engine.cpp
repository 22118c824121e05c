// The core commands' Context, parser and simplifier, from the default engine when it is built in.
#include "host/core_engine.h"

#include "base/error.h"
#include "expr/text/parser.h"

#if defined(TOVALIX_HOST_HAS_ENGINE)
#include "engine/engine.h"
#endif

namespace tovalix::host {

#if defined(TOVALIX_HOST_HAS_ENGINE)

Context& core_context() {
    return default_engine().context();
}

Expr core_parse(const std::string& text) {
    return default_engine().parse(text);
}

Expr core_simplify(const std::string& text) {
    return default_engine().simplify(text);
}

Context& code_context() {
    return engine_for(EngineGroup::elliptic).context();
}

Expr code_simplify(const std::string& text) {
    return engine_for(EngineGroup::elliptic).simplify(text);
}

#else

Context& core_context() {
    // Canonical forms, built-in limits: what the engine's Context will hold.
    static Context context(ResourceLimits(), 1);
    return context;
}

Expr core_parse(const std::string& text) {
    return parse_expression(core_context(), text);
}

Expr core_simplify(const std::string&) {
    throw Error(error_code::kNotImplemented, "not available yet");
}

Context& code_context() {
    return core_context();
}

Expr code_simplify(const std::string& text) {
    return core_parse(text);
}

#endif

void check_depth(const Context& ctx, const Expr& e) {
    if (!e) throw Error(error_code::kInvalidArgument, "invalid expression");
    const std::size_t max_depth = ctx.limits().max_depth;
    if (max_depth != 0 && e.node().depth > max_depth)
        throw Error(error_code::kMaxDepthExceeded,
                    "expression nesting too deep (> " + std::to_string(max_depth) + ")");
}

}  // namespace tovalix::host

// The core commands' Context, parser and simplifier, from the default engine.
#include "host/core_engine.h"

#include "base/error.h"
#include "engine/engine.h"

namespace tovalix::host {

// Each core command finds the default engine and hands it the call. The Context is returned by
// reference, so settings made through it reach later core_parse and core_simplify calls.
Context& core_context() {
    return default_engine().context();
}

Expr core_parse(const std::string& text) {
    return default_engine().parse(text);
}

Expr core_simplify(const std::string& text) {
    return default_engine().simplify(text);
}

// The code commands use the engine for EngineGroup::elliptic rather than the default engine.
Context& code_context() {
    return engine_for(EngineGroup::elliptic).context();
}

Expr code_simplify(const std::string& text) {
    return engine_for(EngineGroup::elliptic).simplify(text);
}

// An empty expression throws kInvalidArgument. A max_depth of 0 means no limit. Otherwise a root
// depth above it throws kMaxDepthExceeded: depth 11 against a limit of 10 throws, while depth 10
// passes.
void check_depth(const Context& ctx, const Expr& e) {
    if (!e) throw Error(error_code::kInvalidArgument, "invalid expression");
    const std::size_t max_depth = ctx.limits().max_depth;
    if (max_depth != 0 && e.node().depth > max_depth)
        throw Error(error_code::kMaxDepthExceeded,
                    "expression nesting too deep (> " + std::to_string(max_depth) + ")");
}

}  // namespace tovalix::host

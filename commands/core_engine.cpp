// The core commands' Context, parser and simplifier: those of the default engine.
#include "commands/core_engine.h"

#include "base/error.h"
#include "engine/engine.h"
#include "simplify/depth_guard.h"

namespace tovalix::core {

namespace {

// The text functions also run without the plug-in (which registers the
// library's services when it is loaded): the first use registers them here.
Engine& engine_of(EngineGroup group) {
    static const bool registered = (register_library_services(), true);
    (void)registered;
    return engine_for(group);
}

}  // namespace

Context& core_context() {
    return engine_of(EngineGroup::core).context();
}

Expr core_parse(const std::string& text) {
    return engine_of(EngineGroup::core).parse(text);
}

Expr core_simplify(const std::string& text) {
    return engine_of(EngineGroup::core).simplify(text);
}

Context& code_context() {
    return engine_of(EngineGroup::elliptic).context();
}

Expr code_simplify(const std::string& text) {
    return engine_of(EngineGroup::elliptic).simplify(text);
}

void check_depth(const Context& ctx, const Expr& e) {
    if (!e) throw Error(error_code::kInvalidArgument, "invalid expression");
    const std::size_t max_depth = ctx.limits().max_depth;
    if (max_depth != 0 && e.node().depth > max_depth) throw_nesting_too_deep(max_depth);
}

}  // namespace tovalix::core

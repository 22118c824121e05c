// Where the core commands compute: the default engine's Context, its parser and
// its simplifier.
#pragma once

#include <string>

#include "base/error.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {
class Engine;
enum class EngineGroup;
Engine& default_engine();  // engine/engine.h
}

namespace tovalix::core {

// The Context of the core commands: the default engine's.  Every Expr of a
// core command lives in it.
Context& core_context();

// The text parsed in core_context(); a syntax error throws Error 101.
Expr core_parse(const std::string& text);

// Rethrows the parser's collected Error for the text, parsed in ctx, as
// core_parse reports it: the first error once, with its column.
[[noreturn]] void report_parse_error(Context& ctx, const Error& collected, const std::string& text);

// Runs an operation of the core engine that parses the text itself (the
// engine parses a text once, under its cache key): a syntax error in the text
// is reported as core_parse reports it.
template <class Step>
auto on_core_text(const std::string& text, Step&& step) -> decltype(step(default_engine())) {
    Engine& engine = default_engine();
    try {
        return step(engine);
    } catch (const Error& e) {
        if (!e.has_code(ErrorCode::kParseError)) throw;
        report_parse_error(core_context(), e, text);
    }
}

// The text simplified by the default engine (parse, pipeline, special-function
// passes, result cache).
Expr core_simplify(const std::string& text);

// The Context and simplifier of the code-generation commands (ccode,
// matlabFunction): the engine of their group.
Context& code_context();
Expr code_simplify(const std::string& text);

// The Context and simplifier of a command group's own engine (engine/engine.h):
// built once on first use, shared by the group's readers, never by two groups.
// A syntax error is reported as core_parse reports it.
Context& group_context(EngineGroup group);
Expr group_simplify(EngineGroup group, const std::string& text);

// Refuses an expression taller than the Context's depth limit before a
// recursive walk over it: Error 300 "expression nesting too deep (> N)".
void check_depth(const Context& ctx, const Expr& e);

}  // namespace tovalix::core

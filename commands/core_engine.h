// Where the core commands compute: the default engine's Context, its parser and
// its simplifier.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {
class Engine;
}

namespace tovalix::core {

// The Context of the core commands: the default engine's.  Every Expr of a
// core command lives in it.
Context& core_context();

// The default engine itself, for the commands that call its operations
// (taylor), with the library's services registered.
Engine& core_engine();

// The text parsed in core_context(); a syntax error throws Error 101.
Expr core_parse(const std::string& text);

// The text simplified by the default engine (parse, pipeline, special-function
// passes, result cache).
Expr core_simplify(const std::string& text);

// The Context and simplifier of the code-generation commands (ccode,
// matlabFunction): the engine of their group.
Context& code_context();
Expr code_simplify(const std::string& text);

// Refuses an expression taller than the Context's depth limit before a
// recursive walk over it: Error 300 "expression nesting too deep (> N)".
void check_depth(const Context& ctx, const Expr& e);

}  // namespace tovalix::core

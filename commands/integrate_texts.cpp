// The integration command as a throwing text function: the antiderivative from the core
// engine (checked, cached), or the unevaluated Int(f, x) when no method succeeds.
#include <string>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "engine/engine.h"
#include "expr/text/infix_printer.h"

namespace tovalix::core {

std::string integrate(const std::string& e, const std::string& var) {
    const std::string x = read_variable(var);
    // Parsed here first for the position of a syntax error; the engine parses
    // the text again under its cache key.
    core_parse(e);
    return expr_to_string(default_engine().integrate(e, x));
}

std::string integrate_definite(const std::string&, const std::string&, const std::string&, const std::string&) {
    throw Error(ErrorCode::kNotImplemented, "definite integration not available yet");
}

}  // namespace tovalix::core

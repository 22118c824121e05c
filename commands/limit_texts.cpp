// The limit command as a throwing text function: the default engine's limit, printed infix.
#include <cctype>
#include <string>

#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "base/error.h"
#include "commands/variable_list.h"
#include "engine/engine.h"
#include "expr/text/infix_printer.h"

namespace tovalix::core {

// Reads the variable through read_variable before the engine runs, so a malformed variable name
// fails before any limit work is spent; the engine's limit expression is then printed infix.
std::string limit(const std::string& e, const std::string& var, const std::string& point) {
    core_context();  // the engine with the library's services registered
    const std::string name = read_variable(var);
    return expr_to_string(default_engine().limit(e, name, point));
}

std::string limit_from_side(const std::string& e, const std::string& var, const std::string& point,
                            const std::string& side) {
    // An empty side is not an error: it falls back to the two-sided limit.
    if (side.empty()) return limit(e, var, point);
    std::string word;
    // Lowercased byte by byte through unsigned char, because a negative char passed to tolower is
    // undefined; so "Left" and "RIGHT" are accepted, while the error message still quotes the side
    // as the user wrote it.
    for (char c : side) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word != "left" && word != "right")
        throw Error(ErrorCode::kInvalidArgument, "the side must be 'left' or 'right', not '" + side + "'");
    core_context();
    const std::string name = read_variable(var);
    // The check above leaves only "left" or "right" in word, so anything that is not "left"
    // selects the right side.
    return expr_to_string(
        default_engine().limit(e, name, point, word == "left" ? LimitSide::left : LimitSide::right));
}

}  // namespace tovalix::core

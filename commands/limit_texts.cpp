// The limit command as a throwing text function: the default engine's limit, printed infix.
#include <string>

#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "engine/engine.h"
#include "expr/text/infix_printer.h"

namespace tovalix::core {

std::string limit(const std::string& e, const std::string& var, const std::string& point) {
    core_context();  // the engine with the library's services registered
    const std::string name = read_variable(var);
    return expr_to_string(default_engine().limit(e, name, point));
}

}  // namespace tovalix::core

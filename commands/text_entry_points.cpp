// Text entry points of the core commands: the throwing computation of
// core_texts.h inside a handler that answers the command's fallback text.
#include "commands/text_entry_points.h"

#include <exception>
#include <utility>

#include "commands/core_texts.h"

namespace {

// Runs a computation; any std::exception gives the fallback.  Only a fallback
// that cannot be built (out of memory) could escape, and then the process is
// out of memory anyway.
template <class Fallback, class Compute>
std::string guarded(Fallback&& fallback, Compute&& compute) {
    try {
        return std::forward<Compute>(compute)();
    } catch (const std::exception&) {
        return std::forward<Fallback>(fallback)();
    }
}

namespace core = tovalix::core;

}  // namespace

#define TOVALIX_TEXT(text_function, computation, fallback, parameters, arguments) \
    std::string text_function parameters {                                         \
        return guarded([&] { return std::string(fallback); },                      \
                       [&] { return core::computation arguments; });               \
    }
#include "commands/command_list.inc"

bool sym_latex_png(const std::string& e, const std::string& path, int dpi) {
    try {
        return core::latex_png(e, path, dpi);
    } catch (const std::exception&) {
        return false;
    }
}

// Text entry points of the core commands: the throwing computation of
// core_texts.h inside a handler that answers the command's fallback text.
#include "commands/text_entry_points.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "base/text_trim.h"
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

// Whether an argument text holds a character no argument may hold (a NUL,
// a terminal's escape, a byte that is not UTF-8: base/text_trim.h).  Every text entry point
// answers its fallback for one: a NUL is no character of any expression,
// name or path, and a reader stopping at it would compute with another text.
bool holds_refused_control(const std::string& text) {
    return static_cast<bool>(tovalix::first_refused_character(text));
}
bool holds_refused_control(const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        if (holds_refused_control(text)) return true;
    return false;
}
template <class Number>
bool holds_refused_control(const Number&) {
    return false;
}
template <class... Arguments>
bool any_holds_refused_control(const Arguments&... arguments) {
    return (holds_refused_control(arguments) || ...);
}

namespace core = tovalix::core;

}  // namespace

#define TOVALIX_TEXT(text_function, computation, fallback, parameters, arguments) \
    std::string text_function parameters {                                         \
        if (any_holds_refused_control arguments) return std::string(fallback);     \
        return guarded([&] { return std::string(fallback); },                      \
                       [&] { return core::computation arguments; });               \
    }
#include "commands/command_list.inc"

bool sym_latex_png(const std::string& e, const std::string& path, int dpi) {
    // A file name holds no layout: a tab or a line end in it names a file
    // the user can neither see in a listing nor type again.
    if (holds_refused_control(e) || tovalix::first_refused_character(path, tovalix::TextLayout::none)) return false;
    try {
        return core::latex_png(e, path, dpi);
    } catch (const std::exception&) {
        return false;
    }
}

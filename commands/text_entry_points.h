// The exported text entry points of the core commands: texts in, text out,
// never an exception; each answers a failure with its documented fallback.
// One function per TOVALIX_TEXT descriptor of commands/command_list.inc.
#pragma once

#include <string>
#include <vector>

#include "base/export.h"

#define TOVALIX_TEXT(text_function, computation, fallback, parameters, arguments) \
    TOVALIX_EXPORT std::string text_function parameters;
#include "commands/command_list.inc"

// Renders the formula to a PNG file: false when it does not parse, when the
// path holds a control character (a tab or a line end among them), or when
// the renderer could not write the file.
TOVALIX_EXPORT bool sym_latex_png(const std::string& e, const std::string& path, int dpi);

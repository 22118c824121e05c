// Trimming argument texts: the one home of the blank-stripping every reader does.
#pragma once

#include <string>
#include <string_view>

namespace tovalix {

// The text without its leading and trailing blanks (0x20) and tabs (0x09).
// Other white space (line feeds, carriage returns) stays: a reader that is
// handed a new line must not take it for padding.  Blanks and tabs only give
// the empty text.
std::string trim_blanks(std::string_view text);

// The text without leading and trailing blanks, tabs, line feeds and
// carriage returns: for texts that may span lines (matrix literals).
std::string trim_whitespace(std::string_view text);

}  // namespace tovalix

// Argument texts: the one home of the blank-stripping every reader does, and
// of the control characters no argument may hold.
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

// The first control character of the text that no argument may hold, as a
// byte value, or -1: every ASCII control character (NUL and DEL among them)
// but tab, line feed and carriage return, which scripts and texts hold as
// layout. A NUL would cut the text short where a reader stops at it; the
// others would reach names and messages, where a terminal obeys them.
int first_refused_control(std::string_view text);

}  // namespace tovalix

// Expression text read and printed back in the host's own Context.
#pragma once

#include <string>

namespace tovalix::host {

// The text parsed and printed back with the infix printer, so that a sym value
// made from user text holds the library's form of it; a text that does not
// parse throws the parser's Error.  Without the parser in the build the text
// is returned unchanged.
std::string normalize_expression_text(const std::string& text);

}  // namespace tovalix::host

// Expression text read and printed back in the core commands' Context.
#pragma once

#include <string>

namespace tovalix::host {

// The text parsed and printed back with the infix printer, so that a sym value
// made from user text holds the library's form of it.  A text the expression
// parser does not read (a matrix literal "[1, 2; 3, 4]" for the matrix
// commands, an ideal list) is kept as it is: a sym value may hold any text.
std::string normalize_expression_text(const std::string& text);

}  // namespace tovalix::host

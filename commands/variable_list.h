// Reading lists out of argument texts: variable names and expression components.
#pragma once

#include <string>
#include <vector>

namespace tovalix::core {

// Whether the text is a name the parser reads as one symbol: a letter or "_",
// then letters, digits and "_".
bool is_variable_name(const std::string& text);

// The one reader of variable lists, used by every command that takes
// variables.  Accepts the names separated by blanks, "," or ";" ('x, y',
// 'x y z'), optionally inside one pair of brackets or cell braces ("[x, y]",
// "[x y z]", "{x, y}"), as the host writes vectors and cells of syms.  Empty
// pieces are dropped, so an empty text is the empty list.  A piece that is not
// a variable name is Error 100 "'<piece>' is not a variable name".
std::vector<std::string> read_variable_list(const std::string& text);

// Exactly one variable name, read as read_variable_list reads its pieces:
// Error 100 for an empty text or for more than one name.
std::string read_variable(const std::string& text);

// The components of a list of expressions: cut at "," and ";" outside
// parentheses, brackets and braces, one pair of brackets or braces around
// the whole list removed; empty pieces are dropped.
std::vector<std::string> split_component_list(const std::string& text);

}  // namespace tovalix::core

// Reading lists out of argument texts: variable names and jacobian components.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tovalix::core {

// The names of a variable list: separated by space, "," or ";" (other
// characters, tabs among them, belong to a name); empty names are dropped.
std::vector<std::string> split_variable_list(const char* text, std::size_t length);
std::vector<std::string> split_variable_list(const std::string& text);

// The components of a function list: cut at "," and ";" outside parentheses
// and brackets, one pair of brackets around the whole list removed; empty
// pieces are dropped.
std::vector<std::string> split_component_list(const std::string& text);

}  // namespace tovalix::core

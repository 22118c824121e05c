// Names of the working symbols of integration that cannot capture a user's symbol.
#pragma once

#include <set>
#include <string>

namespace tovalix {

// The reserved name `base` when no name in `taken` equals it, else base
// followed by the least number 1, 2, ... that makes it differ from all of
// them. Callers pass the integration variable and every symbol of the
// integrand, so that a substitution variable never stands for a user's symbol.
std::string fresh_working_name(const std::string& base, const std::set<std::string>& taken);

}  // namespace tovalix

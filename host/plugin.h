// Registration of the sym type, its operators and overloads with the host.
#pragma once

namespace tovalix {

// The package name under which everything is registered.
inline constexpr const char* kPackageName = "tovalix";

// Registers the C-struct type "sym" with its callbacks; stores the id in
// SymExpr::ID and returns it, or -1 when the host refuses the type.
int register_sym_type();

// Number of host function names overloaded for sym arguments.
inline constexpr int kOverloadCount = 96;

}  // namespace tovalix

// The plug-in's command table: 215 registered names with entry points and help lines.
#pragma once

#include <cstddef>

#include "qve/qve.h"

namespace tovalix {

// Number of command rows, without the terminating row.
inline constexpr std::size_t kCommandCount = 215;

// The table: kCommandCount rows, then a row with an empty name and null
// entry point and help line.  Static, read-only, the same on every call.
const qvFunctionEntry* command_table();

}  // namespace tovalix

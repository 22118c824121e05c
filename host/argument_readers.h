// Readers of host arguments shared by the core command entry points.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qve/qve.h"

namespace tovalix::host {

// Whether the array holds doubles (numeric arrays; not chars, cells or sym values).
bool has_doubles(const qvArray* a);

// The first element of a numeric array, or nothing when it has no elements.
std::optional<double> first_double(const qvArray* a);

// A count given as the first element of a numeric argument, truncated toward
// zero.  Answers `command + ": " + what + ..."` through HostMessage when the
// argument is empty, not finite, below `least` or above `most`.
long long read_count(const qvArray* a, const char* command, const char* what, long long least,
                     long long most);

// The text of a list argument as the commands' list readers take it: a cell
// gives "{" + the expression texts of its elements (nested cells in braces)
// joined by ", " + "}", so that {x, y} reads as the list x, y; any other value
// gives `otherwise(a)`.  Cells nested deeper than 256 levels are refused.
std::string list_argument_text(const qvArray* a, std::string (*otherwise)(const qvArray*),
                               int depth = 0);

// The condition texts of one argument of dsolve, in order: a cell contributes
// those of its elements (nested cells flattened, empty texts skipped); an
// expression argument its text without blanks and with "==" written "=";
// anything else none.  Cells nested deeper than 256 levels are refused.
std::vector<std::string> condition_texts(const qvArray* a, int depth = 0);

}  // namespace tovalix::host

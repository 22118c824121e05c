// Readers of host arguments shared by the core command entry points.
#pragma once

#include <optional>
#include <string>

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

}  // namespace tovalix::host

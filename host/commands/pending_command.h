// The answer of a domain command whose algorithms are not built yet.
#pragma once

#include "qve/qve.h"

namespace tovalix::host {

// Checks the argument count (usage message), converts the first `least`
// arguments as expressions (declining the call for other kinds) and answers
// "<command>: not available yet" through the host.
void pending_command(const char* command, int least, const char* usage, qvArray** plhs,
                     int nrhs, const qvArray** prhs) noexcept;

}  // namespace tovalix::host

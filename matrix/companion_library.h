// Companion libraries: the parts of the matrix area that need a heavy
// dependency (MPI, LAPACK over OpenBLAS), built as small shared libraries of
// their own and loaded when first used, so a process that never uses them
// never loads the dependency.
#pragma once

#include <string>

namespace tovalix {

// The symbol `entry` of the companion library `file_name` (as
// "libtovalix_lapack.so"), opened once per process and kept open: looked for
// beside the module holding this code (the plug-in), then in the build tree's
// folder of companions. nullptr when the library or the symbol cannot be
// found; `why` (when not null) then says what failed.
void* companion_symbol(const char* file_name, const char* entry, std::string* why = nullptr);

}  // namespace tovalix

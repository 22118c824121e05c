// Declarations of every host entry point of the plug-in: commands, overloads,
// operators and elementary functions, all with the host's calling form.
#pragma once

#include "base/export.h"
#include "qve/qve.h"

#define TOVALIX_ENTRY_POINT(name) \
    TOVALIX_EXPORT void name(int nlhs, qvArray** plhs, int nrhs, const qvArray** prhs);

extern "C" {

// Every command, overload and elementary function of commands/command_list.inc.
#define TOVALIX_COMMAND(entry, name, reach, least, kinds, result, computation, help, usage) \
    TOVALIX_ENTRY_POINT(entry)
#define TOVALIX_CUSTOM_COMMAND(entry, name, reach, help, usage) TOVALIX_ENTRY_POINT(entry)
#define TOVALIX_ELEMENTARY(name) TOVALIX_ENTRY_POINT(fcn_##name)
#include "commands/command_list.inc"

// Operators on sym values.
TOVALIX_ENTRY_POINT(op_add)
TOVALIX_ENTRY_POINT(op_sub)
TOVALIX_ENTRY_POINT(op_mul)
TOVALIX_ENTRY_POINT(op_div)
TOVALIX_ENTRY_POINT(op_pow)
TOVALIX_ENTRY_POINT(op_times)
TOVALIX_ENTRY_POINT(op_rdiv)
TOVALIX_ENTRY_POINT(op_epow)
TOVALIX_ENTRY_POINT(op_eq)
TOVALIX_ENTRY_POINT(op_ne)
TOVALIX_ENTRY_POINT(op_hcat)
TOVALIX_ENTRY_POINT(op_vcat)
TOVALIX_ENTRY_POINT(op_uminus)
TOVALIX_ENTRY_POINT(op_uplus)

}  // extern "C"

#undef TOVALIX_ENTRY_POINT

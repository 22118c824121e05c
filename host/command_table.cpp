// The static command table handed to the host by qvPluginFunctions.
#include "host/command_table.h"

#include "host/entry_points.h"

namespace tovalix {
namespace {

#define TOVALIX_COMMAND_ROW(name, entry, help) {name, entry, help},
constexpr qvFunctionEntry kTable[kCommandCount + 1] = {
#include "host/command_table_rows.inc"
    {"", nullptr, nullptr},
};
#undef TOVALIX_COMMAND_ROW

}  // namespace

const qvFunctionEntry* command_table() {
    return kTable;
}

}  // namespace tovalix

// The static command table handed to the host by qvPluginFunctions: one row
// per descriptor of commands/command_list.inc that the table reaches.
#include "host/command_table.h"

#include <iterator>

#include "host/entry_points.h"

namespace tovalix {
namespace {

#define TOVALIX_ROW_ROW(entry, name, help) {"tovalix::" name, entry, help},
#define TOVALIX_ROW_ROW_OVERLOAD(entry, name, help) {"tovalix::" name, entry, help},
#define TOVALIX_ROW_OVERLOAD(entry, name, help)
#define TOVALIX_COMMAND(entry, name, reach, least, kinds, result, computation, help, usage) \
    TOVALIX_ROW_##reach(entry, name, help)
#define TOVALIX_CUSTOM_COMMAND(entry, name, reach, help, usage) TOVALIX_ROW_##reach(entry, name, help)
#define TOVALIX_ALIAS(entry, name, reach, help) TOVALIX_ROW_##reach(entry, name, help)
constexpr qvFunctionEntry kTable[] = {
#include "commands/command_list.inc"
    {"", nullptr, nullptr},
};
#undef TOVALIX_ROW_ROW
#undef TOVALIX_ROW_ROW_OVERLOAD
#undef TOVALIX_ROW_OVERLOAD

static_assert(std::size(kTable) == kCommandCount + 1);

}  // namespace

const qvFunctionEntry* command_table() {
    return kTable;
}

}  // namespace tovalix

// qvPluginInit and the other plug-in entry points: type, operators, overloads, table.
#include "host/plugin.h"

#include <iterator>

#include "base/gmp_memory_net.h"
#include "base/memory_budget.h"
#include "engine/engine.h"
#include "host/command_table.h"
#include "host/entry_points.h"
#include "host/sym_expr.h"
#include "qve/qve.h"

namespace tovalix {
namespace {

struct OperatorBySymbol {
    const char* symbol;
    qvFunction entry;
};

constexpr OperatorBySymbol kOperators[] = {
    {"+", op_add},   {"-", op_sub},    {"*", op_mul},  {"/", op_div},  {"^", op_pow},
    {".*", op_times}, {"./", op_rdiv}, {".^", op_epow}, {"==", op_eq}, {"~=", op_ne},
};

struct OperatorById {
    int id;
    qvFunction entry;
};

constexpr OperatorById kOperatorIds[] = {
    {QV_OP_HORZCAT, op_hcat},
    {QV_OP_VERTCAT, op_vcat},
    {QV_OP_UMINUS, op_uminus},
    {QV_OP_UPLUS, op_uplus},
};

struct Overload {
    const char* name;
    qvFunction entry;
};

// Host function names that reach the plug-in when an argument is a sym value:
// the descriptors of commands/command_list.inc that are overloads.
#define TOVALIX_OVERLOAD_ROW(entry, name)
// The reach argument picks the row through token pasting: a command with reach OVERLOAD becomes
// TOVALIX_OVERLOAD_OVERLOAD(entry, name) and adds {name, entry}, ROW_OVERLOAD does the same, and
// plain ROW expands to nothing.
#define TOVALIX_OVERLOAD_ROW_OVERLOAD(entry, name) {name, entry},
#define TOVALIX_OVERLOAD_OVERLOAD(entry, name) {name, entry},
#define TOVALIX_COMMAND(entry, name, reach, least, kinds, result, computation, help, usage) \
    TOVALIX_OVERLOAD_##reach(entry, name)
#define TOVALIX_CUSTOM_COMMAND(entry, name, reach, help, usage) TOVALIX_OVERLOAD_##reach(entry, name)
#define TOVALIX_ALIAS(entry, name, reach, help) TOVALIX_OVERLOAD_##reach(entry, name)
// Elementary functions always add a row, with the entry name built from the function name:
// TOVALIX_ELEMENTARY(sin) would give {"sin", fcn_sin}.
#define TOVALIX_ELEMENTARY(name) {#name, fcn_##name},
constexpr Overload kOverloads[] = {
#include "commands/command_list.inc"
};
#undef TOVALIX_OVERLOAD_ROW
#undef TOVALIX_OVERLOAD_ROW_OVERLOAD
#undef TOVALIX_OVERLOAD_OVERLOAD

// The rows that command_list.inc yields must number exactly kOverloadCount, so changing which
// commands are overloads without updating that constant stops the build.
static_assert(std::size(kOverloads) == kOverloadCount);

}  // namespace

// The id is stored in SymExpr::ID first because the naming and to-string calls that follow take
// it, and any of the three host calls failing returns -1.
int register_sym_type() {
    SymExpr::ID = qvRegisterCStruct(kPackageName, sym_cstruct_copy, sym_cstruct_delete);
    if (SymExpr::ID < 0) return -1;
    if (qvSetCStructName(SymExpr::ID, "sym") != 0) return -1;
    if (qvSetCStructToString(SymExpr::ID, sym_cstruct_to_string, sym_cstruct_to_string_delete) != 0)
        return -1;
    return SymExpr::ID;
}

}  // namespace tovalix

using namespace tovalix;

// Order matters here: the memory and library setup runs before anything is registered, and the
// operators and overloads need SymExpr::ID, so they follow register_sym_type, whose failure stops
// initialisation.
extern "C" int qvPluginInit(void) {
    keep_freed_heap_pages();
    install_gmp_memory_net();
    register_library_services();
    if (register_sym_type() < 0) return -1;
    // A refused operator or overload leaves the others in place.
    for (const OperatorBySymbol& op : kOperators)
        qvRegisterOperator(kPackageName, op.symbol, SymExpr::ID, op.entry);
    // These operators are named by host id constants instead of a symbol, so they go through
    // qvRegisterOperatorID with the same sym type id.
    for (const OperatorById& op : kOperatorIds)
        qvRegisterOperatorID(kPackageName, op.id, SymExpr::ID, op.entry);
    // Overloads are registered by function name alone, with no type id.
    for (const Overload& overload : kOverloads)
        qvOverloadFunction(kPackageName, overload.name, overload.entry);
    return 0;
}

// The host's function table comes from command_table(), not from this file.
extern "C" const qvFunctionEntry* qvPluginFunctions(void) {
    return command_table();
}

extern "C" int qvPluginInitLib(void) {
    return 0;
}

// Undoes install_gmp_memory_net from qvPluginInit.
extern "C" int qvPluginFini(void) {
    uninstall_gmp_memory_net();
    return 0;
}

// libFuzzer target: the workspace JSON reader on arbitrary text; what it loads must write and load back equal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "engine/workspace.h"

namespace {

// A matrix without rows is written as [] whatever its column count, so it
// reads back as 0 x 0; everything else must come back exactly.
bool same_up_to_empty_shapes(const tovalix::MatrixVariables& a, const tovalix::MatrixVariables& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [name, value] : a) {
        auto it = b.find(name);
        if (it == b.end() || it->second.index() != value.index()) return false;
        const auto* m = std::get_if<tovalix::RationalMatrix>(&value);
        const auto* n = std::get_if<tovalix::RationalMatrix>(&it->second);
        if (m && m->rows() == 0 && n->rows() == 0) continue;
        if (!(value == it->second)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    tovalix::Workspace ws;
    try {
        ws.load_json(text);
    } catch (const tovalix::Error&) {
        if (!ws.variables().empty() || ws.undo_depth() != 0) __builtin_trap();  // all or nothing
        return 0;
    }
    const std::string json = ws.to_json();
    tovalix::Workspace back;
    try {
        back.load_json(json);
    } catch (const tovalix::Error&) {
        __builtin_trap();  // a written workspace always loads
    }
    if (!same_up_to_empty_shapes(ws.variables(), back.variables())) __builtin_trap();
    if (back.to_json() != json) __builtin_trap();
    // Statements over the loaded table never throw.
    (void)ws.execute_statement("let zz = " + text.substr(0, 256));
    return 0;
}

// The sym payload's type id and its copy, delete and to-string callbacks.
#include "host/sym_expr.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tovalix {

int SymExpr::ID = -1;

}  // namespace tovalix

using tovalix::SymExpr;

extern "C" void* sym_cstruct_copy(const void* payload) {
    if (payload == nullptr) return nullptr;
    try {
        return new SymExpr(*static_cast<const SymExpr*>(payload));
    } catch (...) {
        // Nothing may cross into the host; it sees a failed copy.
        return nullptr;
    }
}

extern "C" void sym_cstruct_delete(void* payload) {
    delete static_cast<SymExpr*>(payload);
}

extern "C" char* sym_cstruct_to_string(const void* payload) {
    const SymExpr empty;
    const SymExpr& text = payload != nullptr ? *static_cast<const SymExpr*>(payload) : empty;
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block == nullptr) return nullptr;
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    return block;
}

extern "C" void sym_cstruct_to_string_delete(char* text) {
    std::free(text);
}

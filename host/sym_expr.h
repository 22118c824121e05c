// SymExpr: the payload of a host sym value (the text of an expression) and the
// four callbacks through which the host copies, frees and prints it.
#pragma once

#include <string>

#include "base/export.h"

namespace tovalix {

// The payload is the expression text itself; it is never parsed here.  Deriving
// from std::string lets callers that only want the text take a std::string*.
class SymExpr : public std::string {
public:
    using std::string::string;
    explicit SymExpr(const std::string& text) : std::string(text) {}

    // The type id the host assigned to "sym" (negative until registration).
    static int ID;
};

}  // namespace tovalix

extern "C" {
// A new heap SymExpr holding a copy of the payload's text (null on failure).
TOVALIX_EXPORT void* sym_cstruct_copy(const void* payload);
// Destroys a payload made by the plug-in; null is ignored.
TOVALIX_EXPORT void sym_cstruct_delete(void* payload);
// A malloc'ed NUL-terminated copy of the text; null when malloc fails.
TOVALIX_EXPORT char* sym_cstruct_to_string(const void* payload);
// Frees a block returned by sym_cstruct_to_string.
TOVALIX_EXPORT void sym_cstruct_to_string_delete(char* text);
}

// Internal registry of libqve: C-struct types, operators, overloads and the error state of a call.
#pragma once

#include <string>

#include "qve/qve.h"

namespace tovalix::qve {

// Callbacks of a registered type, copied out of the registry under its lock.
struct TypeInfo {
    std::string package;
    std::string name;
    qvCStructCopyFn copy = nullptr;
    qvCStructDeleteFn destroy = nullptr;
    qvCStructToStringFn to_string = nullptr;
    qvCStructToStringDeleteFn to_string_delete = nullptr;
};

// Looks up a type; false when the id is not registered.
bool find_type(int type_id, TypeInfo& out);

// Records an error message (the first one of a call is kept).
void record_error(const std::string& message);

}  // namespace tovalix::qve

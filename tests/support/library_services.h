// Test support: the process's engine with the library's services registered.
#pragma once

#include "engine/engine.h"

namespace tovalix::testing {

// default_engine(), with register_library_services() called once first.
inline Engine& engine() {
    static const bool registered = (register_library_services(), true);
    (void)registered;
    return default_engine();
}

}  // namespace tovalix::testing

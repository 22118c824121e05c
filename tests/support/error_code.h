// Test support: the code of the Error a call raises, for tables of refusals.
#pragma once

#include <functional>
#include <string>

#include "base/error.h"

namespace tovalix::test_support {

// The code of the Error `f` raises, with its message in *msg when msg is given; 0 when it raises none.
inline int code_of(const std::function<void()>& f, std::string* msg = nullptr) {
    try {
        f();
    } catch (const Error& e) {
        if (msg) *msg = e.what();
        return e.code();
    }
    return 0;
}

}  // namespace tovalix::test_support

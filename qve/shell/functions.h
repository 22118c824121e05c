// Built-in functions of the host shell on double and char values (sin, sqrt, size, zeros, disp, ...).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "qve/shell/display.h"
#include "qve/shell/value.h"

namespace tovalix::qve {

// What a built-in may use of the shell: the number format and the output.
struct BuiltinEnv {
    NumberFormat format = NumberFormat::Short;
    std::function<void(const std::string&)> print;
};

// A built-in gets its arguments and the number of outputs asked for (0 for a
// bare statement) and returns its outputs (possibly none).
using BuiltinFn = std::function<std::vector<Value>(const std::vector<Value>& args, int nlhs, BuiltinEnv& env)>;

// The built-in of that name, or null.
const BuiltinFn* find_builtin(const std::string& name);

}  // namespace tovalix::qve

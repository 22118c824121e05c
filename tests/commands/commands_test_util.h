// Helpers the command tests and benchmarks share: command texts built to a size.
#pragma once

#include <string>

namespace tovalix::commands_test {

// A fully symbolic n x n matrix literal with entries a<i>_<j>.
inline std::string symbolic_matrix(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        s += i ? "; " : "";
        for (int j = 0; j < n; ++j) s += (j ? ", " : "") + ("a" + std::to_string(i) + "_" + std::to_string(j));
    }
    return s + "]";
}

}  // namespace tovalix::commands_test

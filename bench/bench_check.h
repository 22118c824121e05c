// The answer check of a benchmark, made outside its timed loop: a wrong
// answer stops the run instead of being timed.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tovalix {

inline void bench_check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace tovalix

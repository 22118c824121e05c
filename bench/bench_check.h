// The answer check of a benchmark, made outside its timed loop: a wrong
// answer stops the run instead of being timed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tovalix {

inline void bench_check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what);
        std::abort();
    }
}

// A wrong answer on inputs drawn from `seed`: the seed is printed so the run can be repeated.
[[noreturn]] inline void bench_fail_seeded(const char* what, std::uint64_t seed) {
    std::fprintf(stderr, "wrong answer: %s (seed %llu)\n", what, static_cast<unsigned long long>(seed));
    std::abort();
}

}  // namespace tovalix

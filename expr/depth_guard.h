// Per-thread nesting counter for the recursive walks of the simplifier, bounded by the Context's max_depth.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/error.h"

namespace tovalix {

// Counts one level of a walk on this thread; throws Error 300 "expression
// nesting too deep (> N)" when the count would exceed max_depth (0: no limit)
// or when the thread's stack is nearly used up.
class WalkDepthGuard {
public:
    explicit WalkDepthGuard(std::size_t max_depth);
    ~WalkDepthGuard();
    WalkDepthGuard(const WalkDepthGuard&) = delete;
    WalkDepthGuard& operator=(const WalkDepthGuard&) = delete;

private:
    bool counted_;
};

// Throws Error 300 "expression nesting too deep for the thread's stack" when
// less stack is left than a walk level may need.
void check_stack_room();

// The Error thrown when a walk nests deeper than max_depth.
[[noreturn]] void throw_nesting_too_deep(std::size_t max_depth);

}  // namespace tovalix

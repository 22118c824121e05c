// Per-thread nesting counter for the recursive walks of the simplifier.
#include "simplify/depth_guard.h"

#include <string>

namespace tovalix {

namespace {
// Shared by every guard on one thread, so nested walks in different functions add to one count,
// while each thread keeps its own.
thread_local std::uint64_t t_walk_depth = 0;
}

void throw_nesting_too_deep(std::size_t max_depth) {
    throw Error(error_code::kResourceLimit, "expression nesting too deep (> " + std::to_string(max_depth) + ")");
}

WalkDepthGuard::WalkDepthGuard(std::size_t max_depth) : counted_(max_depth != 0) {
    if (!counted_) return;
    // With max_depth 3, the fourth nested guard throws before incrementing. A constructor that
    // throws never runs its destructor, so the count stays balanced.
    if (t_walk_depth + 1 > static_cast<std::uint64_t>(max_depth)) throw_nesting_too_deep(max_depth);
    ++t_walk_depth;
}

WalkDepthGuard::~WalkDepthGuard() {
    if (counted_) --t_walk_depth;
}

}  // namespace tovalix

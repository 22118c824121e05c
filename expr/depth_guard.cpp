// Per-thread nesting counter for the recursive walks of the simplifier.
#include "expr/depth_guard.h"

#include <algorithm>
#include <string>

#include "base/stack_guard.h"

namespace tovalix {

namespace {
thread_local std::uint64_t t_walk_depth = 0;
}

void throw_nesting_too_deep(std::size_t max_depth) {
    throw Error(ErrorCode::kResourceLimit, "expression nesting too deep (> " + std::to_string(max_depth) + ")");
}

void check_stack_room() {
    // Frames differ in size between walks and builds (sanitizers make them
    // much larger), so the count alone cannot promise the stack holds out.
    static const std::size_t reserve = std::max<std::size_t>(stack_reserve_bytes(), std::size_t{256} << 10);
    if (stack_bytes_left() < reserve) {
        // The stack ends the walk before max_depth does: say so, rather than
        // quote a depth the expression never reached.
        throw Error(ErrorCode::kResourceLimit, "expression nesting too deep for the thread's stack");
    }
}

WalkDepthGuard::WalkDepthGuard(std::size_t max_depth) : counted_(max_depth != 0) {
    check_stack_room();
    if (!counted_) return;
    if (t_walk_depth + 1 > static_cast<std::uint64_t>(max_depth)) throw_nesting_too_deep(max_depth);
    ++t_walk_depth;
}

WalkDepthGuard::~WalkDepthGuard() {
    if (counted_) --t_walk_depth;
}

}  // namespace tovalix

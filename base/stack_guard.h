// How much of the calling thread's stack is left, for recursive descent that must not overflow it.
#pragma once

#include <cstddef>

namespace tovalix {

// Bytes between the caller's frame and the low end of the calling thread's
// stack; SIZE_MAX when the stack bounds cannot be determined or the caller
// runs on another stack than the thread's own.
std::size_t stack_bytes_left() noexcept;

// The part of the stack a recursive parser keeps free for what runs below its
// last check (node builders, GMP temporaries, sanitizer frames).
std::size_t stack_reserve_bytes() noexcept;

}  // namespace tovalix

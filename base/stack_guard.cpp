// How much of the calling thread's stack is left, for recursive descent that must not overflow it.
#include "base/stack_guard.h"

#include <pthread.h>

#include <cstdint>

namespace tovalix {

namespace {

struct StackBounds {
    std::uintptr_t low = 0;  // lowest usable address; 0 when unknown
    std::size_t size = 0;
};

StackBounds query_stack_bounds() noexcept {
    StackBounds b;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return b;
    void* addr = nullptr;
    std::size_t size = 0;
    std::size_t guard = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr != nullptr) {
        pthread_attr_getguardsize(&attr, &guard);
        b.low = reinterpret_cast<std::uintptr_t>(addr) + guard;
        b.size = size > guard ? size - guard : 0;
    }
    pthread_attr_destroy(&attr);
    return b;
}

const StackBounds& thread_stack_bounds() noexcept {
    thread_local const StackBounds bounds = query_stack_bounds();
    return bounds;
}

}  // namespace

std::size_t stack_bytes_left() noexcept {
    const StackBounds& b = thread_stack_bounds();
    if (b.low == 0) return SIZE_MAX;
    // The frame address, not a local's: sanitizers may move locals off the stack.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // Outside the thread's own stack (a coroutine or signal stack, say) nothing
    // is known about the space left.
    if (here < b.low || here - b.low > b.size) return SIZE_MAX;
    return here - b.low;
}

std::size_t stack_reserve_bytes() noexcept {
    const StackBounds& b = thread_stack_bounds();
    constexpr std::size_t kReserve = 256 * 1024;
    if (b.low == 0) return 0;
    return b.size >= 4 * kReserve ? kReserve : b.size / 4;
}

}  // namespace tovalix

// PoolTask: move-only type-erased task with a 48-byte inline buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace tovalix {

// Holds one callable of any type and runs it at most once. A callable of at most 48 bytes, aligned
// to at most 16 and nothrow-movable, lives in buffer_. Any other callable is allocated with new,
// and buffer_ holds only its pointer. The three function pointers are the type-erased operations
// chosen at construction.
class PoolTask {
public:
    static constexpr std::size_t kBufferSize = 48;

    PoolTask() noexcept = default;

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, PoolTask>)
    explicit PoolTask(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (sizeof(Fn) <= kBufferSize && alignof(Fn) <= 16 &&
                      std::is_nothrow_move_constructible_v<Fn>) {
            ::new (static_cast<void*>(buffer_)) Fn(std::forward<F>(f));
            invoke_ = [](void* p) { (*static_cast<Fn*>(p))(); };
            destroy_ = [](void* p) { static_cast<Fn*>(p)->~Fn(); };
            relocate_ = [](void* dst, void* src) {
                ::new (dst) Fn(std::move(*static_cast<Fn*>(src)));
                static_cast<Fn*>(src)->~Fn();
            };
            inline_stored_ = true;
        } else {
            Fn* heap = new Fn(std::forward<F>(f));
            // The pointer is copied bytewise into buffer_, so moving the task copies only these
            // bytes and the heap object itself never moves.
            std::memcpy(buffer_, &heap, sizeof heap);
            invoke_ = [](void* p) {
                Fn* h;
                std::memcpy(&h, p, sizeof h);
                (*h)();
            };
            destroy_ = [](void* p) {
                Fn* h;
                std::memcpy(&h, p, sizeof h);
                delete h;
            };
            // With inline_stored_ false and no relocate_, take() copies the pointer bytes instead
            // of relocating.
            relocate_ = nullptr;
            inline_stored_ = false;
        }
    }

    PoolTask(PoolTask&& other) noexcept { take(other); }
    // Destroys the held callable before taking the other's; a self-move leaves the task as it was.
    PoolTask& operator=(PoolTask&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    PoolTask(const PoolTask&) = delete;
    PoolTask& operator=(const PoolTask&) = delete;
    ~PoolTask() { reset(); }

    // True while the task has not run yet.
    explicit operator bool() const noexcept { return invoke_ != nullptr; }
    bool inline_stored() const noexcept { return inline_stored_; }

    // Runs the callable at most once (the entry is cleared before the call).
    void operator()() {
        void (*fn)(void*) = invoke_;
        // Cleared before the call, so a call that throws or re-enters cannot run the callable
        // twice. destroy_ stays set, so reset() still destroys the callable.
        invoke_ = nullptr;
        if (fn) fn(buffer_);
    }

private:
    void reset() noexcept {
        if (destroy_) destroy_(buffer_);
        invoke_ = nullptr;
        destroy_ = nullptr;
        relocate_ = nullptr;
    }
    // Leaves other with no operations, so its destructor destroys nothing. A heap callable changes
    // owner along with its pointer bytes; an inline one is move-constructed here by relocate_,
    // which then destroys the source.
    void take(PoolTask& other) noexcept {
        invoke_ = other.invoke_;
        destroy_ = other.destroy_;
        relocate_ = other.relocate_;
        inline_stored_ = other.inline_stored_;
        if (inline_stored_) {
            if (relocate_) relocate_(buffer_, other.buffer_);
        } else {
            std::memcpy(buffer_, other.buffer_, sizeof(void*));
        }
        other.invoke_ = nullptr;
        other.destroy_ = nullptr;
        other.relocate_ = nullptr;
    }

    void (*invoke_)(void*) = nullptr;
    void (*destroy_)(void*) = nullptr;
    void (*relocate_)(void*, void*) = nullptr;
    alignas(16) unsigned char buffer_[kBufferSize] = {};
    bool inline_stored_ = true;
};

}  // namespace tovalix

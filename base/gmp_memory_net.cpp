// GMP's memory functions that count what GMP holds and raise the budget flag.
#include "base/gmp_memory_net.h"

#include <gmp.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/memory_budget.h"

namespace tovalix {

namespace detail {
std::atomic<bool> g_over_memory_budget{false};
}  // namespace detail

namespace {

using AllocFn = void* (*)(std::size_t);
using ReallocFn = void* (*)(void*, std::size_t, std::size_t);
using FreeFn = void (*)(void*, std::size_t);

// The mark past the end of a counted block: the block's address and size
// mixed with a constant, so that stale or foreign bytes match it only by a
// 2^-64 chance. Stored with memcpy, since GMP's sizes need not keep it aligned.
constexpr std::size_t kMarkBytes = sizeof(uint64_t);
constexpr uint64_t kMarkKey = 0x9e3779b97f4a7c15ull;

uint64_t mark_of(const void* p, std::size_t size) noexcept {
    return kMarkKey ^ reinterpret_cast<uintptr_t>(p) ^ (static_cast<uint64_t>(size) * 0xff51afd7ed558ccdull);
}

void set_mark(void* p, std::size_t size) noexcept {
    const uint64_t m = mark_of(p, size);
    std::memcpy(static_cast<char*>(p) + size, &m, kMarkBytes);
}

// Whether the block was allocated by the net. A block from before the net
// has no room for a mark unless malloc rounded it up; the room is read only
// when malloc says it belongs to the block.
bool is_counted(void* p, std::size_t size) noexcept {
    if (malloc_usable_size(p) < size + kMarkBytes) return false;
    uint64_t m = 0;
    std::memcpy(&m, static_cast<char*>(p) + size, kMarkBytes);
    return m == mark_of(p, size);
}

void clear_mark(void* p, std::size_t size) noexcept {
    const uint64_t zero = 0;
    std::memcpy(static_cast<char*>(p) + size, &zero, kMarkBytes);
}

// Each thread hands its count on to the shared one in steps of this size, so
// that threads allocating at once do not all write one cache line.
constexpr int64_t kHandOnStep = int64_t{1} << 20;
// Past each step of this size the resident set is read too: it counts the
// tables around the big integers as well, at the cost of a system call.
constexpr int64_t kResidentProbeStep = int64_t{16} << 20;

std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_next_probe{kResidentProbeStep};
std::atomic<std::size_t> g_budget{0};  // 0 until first weighed
std::atomic<std::size_t> g_budget_for_testing{0};
thread_local int64_t t_pending = 0;

AllocFn g_old_alloc = nullptr;
ReallocFn g_old_realloc = nullptr;
FreeFn g_old_free = nullptr;
bool g_installed = false;

std::size_t net_budget() noexcept {
    if (const std::size_t b = g_budget_for_testing.load(std::memory_order_relaxed)) return b;
    std::size_t b = g_budget.load(std::memory_order_relaxed);
    if (b == 0) {
        try {
            b = memory_budget_bytes();
        } catch (...) {
            b = SIZE_MAX;
        }
        g_budget.store(b, std::memory_order_relaxed);
    }
    return b;
}

// Weighs the count after it grew to `held`: past the budget, or past it
// with the rest of the process, the flag goes up. Never throws.
void weigh(int64_t held) noexcept {
    const std::size_t budget = net_budget();
    if (held > 0 && static_cast<std::size_t>(held) > budget) {
        detail::g_over_memory_budget.store(true, std::memory_order_relaxed);
        return;
    }
    int64_t next = g_next_probe.load(std::memory_order_relaxed);
    if (held < next) return;
    if (!g_next_probe.compare_exchange_strong(next, held + kResidentProbeStep, std::memory_order_relaxed)) return;
    if (resident_memory_bytes() > budget) detail::g_over_memory_budget.store(true, std::memory_order_relaxed);
}

void count(int64_t delta) noexcept {
    t_pending += delta;
    if (t_pending < kHandOnStep && t_pending > -kHandOnStep) return;
    const int64_t step = t_pending;
    t_pending = 0;
    const int64_t held = g_held.fetch_add(step, std::memory_order_relaxed) + step;
    if (step > 0) {
        weigh(held);
    } else {
        // Falling counts bring the next probe down with them.
        int64_t next = g_next_probe.load(std::memory_order_relaxed);
        if (held + kResidentProbeStep < next)
            g_next_probe.compare_exchange_strong(next, held + kResidentProbeStep, std::memory_order_relaxed);
    }
}

// GMP's own reaction to a failed allocation, kept: nothing can unwind here.
[[noreturn]] void out_of_memory() noexcept {
    std::fputs("GNU MP: Cannot allocate memory\n", stderr);
    std::abort();
}

void* net_alloc(std::size_t size) {
    void* p = std::malloc(size + kMarkBytes);
    if (p == nullptr) out_of_memory();
    set_mark(p, size);
    count(static_cast<int64_t>(size));
    return p;
}

void* net_realloc(void* p, std::size_t old_size, std::size_t new_size) {
    const bool counted = is_counted(p, old_size);
    if (counted) clear_mark(p, old_size);
    void* q = std::realloc(p, new_size + kMarkBytes);
    if (q == nullptr) out_of_memory();
    set_mark(q, new_size);
    count(static_cast<int64_t>(new_size) - (counted ? static_cast<int64_t>(old_size) : 0));
    return q;
}

void net_free(void* p, std::size_t size) {
    if (p == nullptr) return;
    if (is_counted(p, size)) {
        clear_mark(p, size);
        count(-static_cast<int64_t>(size));
    }
    std::free(p);
}

// The net's functions must not outlive the code that holds them: were the
// plug-in unmapped without its unload call, GMP would call into nothing.
struct UninstallAtUnload {
    ~UninstallAtUnload() { uninstall_gmp_memory_net(); }
} g_uninstall_at_unload;

}  // namespace

void install_gmp_memory_net() noexcept {
    if (g_installed) return;
    mp_get_memory_functions(&g_old_alloc, &g_old_realloc, &g_old_free);
    mp_set_memory_functions(net_alloc, net_realloc, net_free);
    g_installed = true;
}

void uninstall_gmp_memory_net() noexcept {
    if (!g_installed) return;
    AllocFn a = nullptr;
    ReallocFn r = nullptr;
    FreeFn f = nullptr;
    mp_get_memory_functions(&a, &r, &f);
    // Functions set over ours since (a test's counters) are left to their owner.
    if (a == net_alloc && r == net_realloc && f == net_free) mp_set_memory_functions(g_old_alloc, g_old_realloc, g_old_free);
    g_installed = false;
}

bool gmp_memory_net_installed() noexcept { return g_installed; }

std::size_t gmp_held_bytes() noexcept {
    const int64_t held = g_held.load(std::memory_order_relaxed) + t_pending;
    return held > 0 ? static_cast<std::size_t>(held) : 0;
}

void set_gmp_memory_net_budget_for_testing(std::size_t bytes) noexcept {
    g_budget_for_testing.store(bytes, std::memory_order_relaxed);
    if (bytes == 0) detail::g_over_memory_budget.store(false, std::memory_order_relaxed);
}

namespace detail {

// What the flag found is weighed again where throwing is safe: once the
// caches are emptied and the work that grew the tables has unwound, the
// process may be back within its budget, and then the flag comes down.
bool still_over_memory_budget() {
    const std::size_t budget = net_budget();
    const std::size_t held = gmp_held_bytes();
    const bool testing = g_budget_for_testing.load(std::memory_order_relaxed) != 0;
    if (held <= budget && (testing || memory_fits_budget(0))) {
        g_over_memory_budget.store(false, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void refuse_over_memory_budget() {
    refuse_memory_held("the computation", std::max(gmp_held_bytes(), resident_memory_bytes()));
}

}  // namespace detail

}  // namespace tovalix

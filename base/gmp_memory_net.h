// The net under every big-integer table: GMP's memory functions count what GMP holds.
#pragma once

#include <atomic>
#include <cstddef>

namespace tovalix {

// Installs GMP memory functions (mp_set_memory_functions) that count the
// bytes GMP (and MPFR, which allocates through GMP) holds. Past the memory
// budget they still allocate, since GMP cannot fail an allocation safely
// (it aborts the process) and nothing may unwind through its C frames; they
// raise a flag instead, and the next deadline poll on any thread turns it
// into the budget error (check_over_memory_budget below).
//
// Blocks GMP allocated before the functions were installed are told apart
// from the counted ones by a mark stored past the end of each counted block
// (GMP passes the old size to realloc and free), so freeing an old block
// never lowers the count. The pointers handed to GMP are those malloc gave:
// after uninstall_gmp_memory_net the previous functions free counted blocks
// as their own. Called at plug-in load and unload; installing twice counts
// once.
void install_gmp_memory_net() noexcept;
void uninstall_gmp_memory_net() noexcept;
bool gmp_memory_net_installed() noexcept;

// The bytes counted blocks hold now (to within a few MB per thread: each
// thread hands its count on in steps).
std::size_t gmp_held_bytes() noexcept;

namespace detail {
extern std::atomic<bool> g_over_memory_budget;
[[noreturn]] void refuse_over_memory_budget();
bool still_over_memory_budget();
}  // namespace detail

// Throws Error 300 "the computation would need over N MB, more than the memory
// budget of B MB leaves" when the net has raised its flag and the process
// still holds more than the budget once the memory caches are emptied;
// otherwise lowers the flag. Costs one relaxed load when the flag is down.
// The deadline polls call it, so every polled loop is under the net.
inline void check_over_memory_budget() {
    if (detail::g_over_memory_budget.load(std::memory_order_relaxed) && detail::still_over_memory_budget())
        detail::refuse_over_memory_budget();
}

// Tests only: the budget the net weighs against (0: the memory budget).
void set_gmp_memory_net_budget_for_testing(std::size_t bytes) noexcept;

}  // namespace tovalix

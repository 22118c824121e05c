// Per-thread wall-clock deadline that long-running loops poll cheaply.
#pragma once

#include <cstdint>

namespace tovalix {

// Arms (seconds > 0) or disarms (0) the calling thread's limit and resets its
// check counter. Limits too large to represent in nanoseconds never expire.
void set_wall_clock_limit(uint64_t seconds);

// Counts a check; every 1024th check since arming reads the steady clock and
// throws Error 304 once the deadline has passed. Returns at once when disarmed.
void check_wall_clock_limit();

// The same check reading the clock at once, for loops whose every step takes
// milliseconds (where every 1024th step would be far too late).
void check_wall_clock_limit_now();

// Introspection and test hooks for the calling thread's state.
uint64_t wall_clock_limit_seconds();
uint64_t wall_clock_check_count();
// Moves the armed deadline to the given steady-clock time in nanoseconds.
void set_wall_clock_deadline_ns_for_testing(int64_t deadline_ns);

}  // namespace tovalix

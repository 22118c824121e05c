// Per-thread wall-clock deadline that long-running loops poll cheaply.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "base/error.h"

namespace tovalix {

// Arms (seconds > 0) or disarms (0) the calling thread's limit and resets its
// check counter. Limits too large to represent in nanoseconds never expire.
void set_wall_clock_limit(uint64_t seconds);

// Counts a check; every 1024th check since arming reads the steady clock and
// throws Error 304 once the deadline has passed. Returns at once when disarmed.
// Every check below, armed or not, also throws the memory net's Error 300
// when its flag is up (check_over_memory_budget, base/gmp_memory_net.h).
void check_wall_clock_limit();

// The check for a loop step that does `work` elementary operations (an inner
// loop's length, the size of a product): it counts work / 64 + 1 checks, so the
// clock is read about once per 65536 operations however the work is split into
// steps, and at every step bigger than that. One step of work 0 or 1 is the
// plain check above.
void check_wall_clock_limit(uint64_t work);

// The same check reading the clock at once, for loops whose every step takes
// milliseconds (where every 1024th step would be far too late).
void check_wall_clock_limit_now();

// For one call too long to poll (a GMP operation on millions of limbs): reads
// the clock and throws Error 304 at once when work expected to take
// `nanoseconds` would end after the armed deadline, so that the command ends
// now instead of well past its limit. Returns at once when disarmed.
void check_wall_clock_room(int64_t nanoseconds);

// Nanoseconds of the steady clock, the clock the deadline is read from, for
// timing a piece of work to weigh the next one by.
int64_t wall_clock_now_ns();

// Throws Error 304 when the armed deadline has passed or a check on this
// thread has thrown it since the limit was last set: for the caller that
// armed the limit, whose callees may have caught the error and fallen back to
// a weaker answer.
void rethrow_if_wall_clock_expired();

// The calling thread's armed limit and deadline, for the work it hands to
// other threads: a command's limit bounds its pool tasks as well.
struct WallClockShare {
    uint64_t limit = 0;  // 0 = disarmed
    int64_t deadline = 0;
};
WallClockShare share_wall_clock();

// Puts the thread under a shared limit and deadline for its lifetime (a fresh
// count), then gives the thread back its own state.
class WallClockAdopted {
public:
    explicit WallClockAdopted(const WallClockShare& share);
    ~WallClockAdopted();
    WallClockAdopted(const WallClockAdopted&) = delete;
    WallClockAdopted& operator=(const WallClockAdopted&) = delete;

private:
    WallClockShare saved_;
    uint64_t saved_counter_;
    bool saved_expired_;
};

// Sets the calling thread's limit aside for its lifetime and disarms it (the
// enclosed work may arm a limit of its own), then gives the limit back with
// its deadline moved on by the time spent: work done for the session rather
// than for the command (replaying the session log) is not charged to it.
class WallClockSetAside {
public:
    WallClockSetAside();
    ~WallClockSetAside();
    WallClockSetAside(const WallClockSetAside&) = delete;
    WallClockSetAside& operator=(const WallClockSetAside&) = delete;

private:
    WallClockShare saved_;
    uint64_t saved_counter_;
    bool saved_expired_;
    int64_t started_;
};

// One road tried under a shorter deadline, for a caller that has another road
// to take when this one takes too long: for its lifetime the thread's
// deadline is `nanoseconds` from now, or the armed limit's when that comes
// first (a fresh count; pool tasks submitted meanwhile share it); then the
// thread's own limit, count and deadline are given back.
class WallClockTrial {
public:
    explicit WallClockTrial(int64_t nanoseconds);
    ~WallClockTrial();
    WallClockTrial(const WallClockTrial&) = delete;
    WallClockTrial& operator=(const WallClockTrial&) = delete;

    // Whether an Error 304 seen now is the trial's own: its time has passed
    // and the limit armed before it (if any) has not.
    bool ran_out() const;

private:
    WallClockShare saved_;
    uint64_t saved_counter_;
    bool saved_expired_;
    int64_t deadline_ = 0;
};

// road() when it ends within `nanoseconds` and the armed limit; nothing when
// the trial's time runs out first (its Error 304), or when the road runs out
// of memory (Error 300) and the caller has a road of its own to take. Error
// 304 of the armed limit and every other error pass through.
template <typename Road>
auto within_wall_clock_trial(int64_t nanoseconds, Road&& road) -> std::optional<decltype(road())> {
    WallClockTrial trial(nanoseconds);
    try {
        return std::forward<Road>(road)();
    } catch (const Error& e) {
        if (e.named_code() == ErrorCode::kTimedOut && !trial.ran_out()) throw;
        if (e.named_code() != ErrorCode::kTimedOut && e.named_code() != ErrorCode::kResourceLimit) throw;
    }
    return std::nullopt;
}

// Introspection and test hooks for the calling thread's state.
uint64_t wall_clock_limit_seconds();
uint64_t wall_clock_check_count();
// Moves the armed deadline to the given steady-clock time in nanoseconds.
void set_wall_clock_deadline_ns_for_testing(int64_t deadline_ns);

}  // namespace tovalix

// Per-thread wall-clock deadline: arming and the counted check.
#include "base/deadline.h"

#include <chrono>
#include <limits>
#include <string>

#include "base/error.h"
#include "base/gmp_memory_net.h"

namespace tovalix {

namespace {

struct WallClockDeadline {
    int64_t deadline = 0;  // steady-clock nanoseconds
    uint64_t limit = 0;    // seconds; 0 = disarmed
    uint64_t counter = 0;  // checks since arming
    bool expired = false;  // a check has thrown since arming
};

thread_local WallClockDeadline t_deadline;

int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void set_wall_clock_limit(uint64_t seconds) {
    WallClockDeadline& d = t_deadline;
    d.limit = seconds;
    d.counter = 0;
    d.expired = false;
    if (seconds == 0) return;
    // now + seconds * 1e9 in signed 64-bit nanoseconds; saturate instead of overflowing.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t span = 0;
    int64_t deadline = 0;
    if (seconds > static_cast<uint64_t>(kMax) ||
        __builtin_mul_overflow(static_cast<int64_t>(seconds), int64_t{1000000000}, &span) ||
        __builtin_add_overflow(steady_now_ns(), span, &deadline)) {
        deadline = kMax;
    }
    d.deadline = deadline;
}

namespace {

[[noreturn]] void throw_timed_out(uint64_t limit) {
    t_deadline.expired = true;
    throw Error(ErrorCode::kTimedOut, "computation exceeded wall-clock limit of " + std::to_string(limit) + " seconds");
}

}  // namespace

// Every poll is also the point where the memory net's flag becomes the
// budget error (base/gmp_memory_net.h): it is raised inside GMP, where
// nothing may throw.
void check_wall_clock_limit() {
    check_over_memory_budget();
    WallClockDeadline& d = t_deadline;
    if (d.limit == 0) return;
    if (++d.counter % 1024 != 0) return;
    if (steady_now_ns() < d.deadline) return;
    throw_timed_out(d.limit);
}

void check_wall_clock_limit(uint64_t work) {
    check_over_memory_budget();
    WallClockDeadline& d = t_deadline;
    if (d.limit == 0) return;
    const uint64_t before = d.counter;
    d.counter += work / 64 + 1;
    // The clock is read when the count passes a multiple of 1024, as in the plain check.
    if (before / 1024 == d.counter / 1024) return;
    if (steady_now_ns() < d.deadline) return;
    throw_timed_out(d.limit);
}

void check_wall_clock_limit_now() {
    check_over_memory_budget();
    WallClockDeadline& d = t_deadline;
    if (d.limit == 0) return;
    ++d.counter;
    if (steady_now_ns() >= d.deadline) throw_timed_out(d.limit);
}

void check_wall_clock_room(int64_t nanoseconds) {
    check_over_memory_budget();
    WallClockDeadline& d = t_deadline;
    if (d.limit == 0) return;
    ++d.counter;
    const int64_t now = steady_now_ns();
    if (now >= d.deadline || nanoseconds > d.deadline - now) throw_timed_out(d.limit);
}

int64_t wall_clock_now_ns() { return steady_now_ns(); }

WallClockShare share_wall_clock() { return {t_deadline.limit, t_deadline.deadline}; }

WallClockAdopted::WallClockAdopted(const WallClockShare& share)
    : saved_{t_deadline.limit, t_deadline.deadline}, saved_counter_(t_deadline.counter), saved_expired_(t_deadline.expired) {
    t_deadline.limit = share.limit;
    t_deadline.deadline = share.deadline;
    t_deadline.counter = 0;
    t_deadline.expired = false;
}

namespace {

// Gives the thread back the state a scope saved.
void restore_wall_clock(const WallClockShare& saved, int64_t deadline, uint64_t counter, bool expired) {
    t_deadline.limit = saved.limit;
    t_deadline.deadline = deadline;
    t_deadline.counter = counter;
    t_deadline.expired = expired;
}

}  // namespace

WallClockAdopted::~WallClockAdopted() { restore_wall_clock(saved_, saved_.deadline, saved_counter_, saved_expired_); }

WallClockSetAside::WallClockSetAside()
    : saved_{t_deadline.limit, t_deadline.deadline},
      saved_counter_(t_deadline.counter),
      saved_expired_(t_deadline.expired),
      started_(steady_now_ns()) {
    set_wall_clock_limit(0);
}

WallClockSetAside::~WallClockSetAside() {
    int64_t deadline = saved_.deadline;
    if (__builtin_add_overflow(deadline, steady_now_ns() - started_, &deadline))
        deadline = std::numeric_limits<int64_t>::max();
    restore_wall_clock(saved_, deadline, saved_counter_, saved_expired_);
}

WallClockTrial::WallClockTrial(int64_t nanoseconds)
    : saved_{t_deadline.limit, t_deadline.deadline}, saved_counter_(t_deadline.counter), saved_expired_(t_deadline.expired) {
    int64_t deadline = 0;
    if (nanoseconds < 0) nanoseconds = 0;
    if (__builtin_add_overflow(steady_now_ns(), nanoseconds, &deadline)) deadline = std::numeric_limits<int64_t>::max();
    if (saved_.limit != 0 && saved_.deadline <= deadline) {
        // the armed limit comes first: its own error, with its own number of seconds
        deadline = saved_.deadline;
    } else {
        // the seconds the trial's error names, at least one
        t_deadline.limit = static_cast<uint64_t>(nanoseconds / 1000000000) + 1;
    }
    deadline_ = deadline;
    t_deadline.deadline = deadline;
    t_deadline.counter = 0;
    t_deadline.expired = false;
}

WallClockTrial::~WallClockTrial() { restore_wall_clock(saved_, saved_.deadline, saved_counter_, saved_expired_); }

bool WallClockTrial::ran_out() const {
    if (saved_.limit != 0 && (saved_expired_ || steady_now_ns() >= saved_.deadline)) return false;
    return steady_now_ns() >= deadline_;
}

void rethrow_if_wall_clock_expired() {
    check_over_memory_budget();
    const WallClockDeadline& d = t_deadline;
    if (d.limit == 0) return;
    // Past the deadline also when only a pool task's check saw it expire.
    if (d.expired || steady_now_ns() >= d.deadline) throw_timed_out(d.limit);
}

uint64_t wall_clock_limit_seconds() { return t_deadline.limit; }
uint64_t wall_clock_check_count() { return t_deadline.counter; }
void set_wall_clock_deadline_ns_for_testing(int64_t deadline_ns) { t_deadline.deadline = deadline_ns; }

}  // namespace tovalix

// Test support: the CPU time a piece of work takes, the measure a test bounds
// instead of the wall clock. The test suite runs beside other jobs that may
// take every core; there the wall clock stretches while the work waits for a
// core, and the CPU time stays what the work costs.
#pragma once

#include <time.h>

namespace tovalix::test_support {

// CPU seconds the calling thread has used: for work that stays on it.
inline double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU seconds all threads of the process have used, the worker pool's among
// them: for work that may be handed to the pool, whose workers' time the
// calling thread's clock misses. ctest runs each case in a process of its
// own, so nothing else is counted; an idle worker sleeps after a few spins.
inline double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU seconds since it was made, on the thread's or the process's clock.
class CpuStopwatch {
public:
    enum class Clock { kThread, kProcess };
    explicit CpuStopwatch(Clock clock) : clock_(clock), start_(now()) {}
    double seconds() const { return now() - start_; }

private:
    double now() const { return clock_ == Clock::kThread ? thread_cpu_seconds() : process_cpu_seconds(); }
    Clock clock_;
    double start_;
};

// AddressSanitizer and UndefinedBehaviorSanitizer run the code two to three
// times slower: CPU bounds, and the longest stretch between two polls of a
// deadline, grow by this factor under them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kSanitizerSlowdown = 3.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr double kSanitizerSlowdown = 3.0;
#else
inline constexpr double kSanitizerSlowdown = 1.0;
#endif
#else
inline constexpr double kSanitizerSlowdown = 1.0;
#endif

}  // namespace tovalix::test_support

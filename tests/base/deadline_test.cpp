// Tests of the per-thread wall-clock deadline.
#include "base/deadline.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/error.h"
#include "base/thread_pool.h"

namespace tovalix {
namespace {

struct Disarm {
    ~Disarm() { set_wall_clock_limit(0); }
};

TEST(Deadline, DisarmedChecksNeverThrowNorCount) {
    Disarm d;
    set_wall_clock_limit(0);
    for (int i = 0; i < 5000; ++i) check_wall_clock_limit();
    EXPECT_EQ(wall_clock_check_count(), 0u);
}

TEST(Deadline, ExpiredLimitThrowsOnEvery1024thCheck) {
    Disarm d;
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(0);  // long past
    for (int i = 0; i < 1023; ++i) check_wall_clock_limit();
    try {
        check_wall_clock_limit();
        ADD_FAILURE() << "no timeout";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 304);
        EXPECT_STREQ(e.what(), "computation exceeded wall-clock limit of 1 seconds");
    }
    // Throwing does not disarm; the next throw comes 1024 checks later.
    for (int i = 0; i < 1023; ++i) check_wall_clock_limit();
    EXPECT_THROW(check_wall_clock_limit(), Error);
    // Re-arming resets the counter.
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(0);
    for (int i = 0; i < 1023; ++i) check_wall_clock_limit();
    EXPECT_EQ(wall_clock_check_count(), 1023u);
    set_wall_clock_limit(0);
    for (int i = 0; i < 2048; ++i) check_wall_clock_limit();
}

// For loops of slow steps: the clock is read on every call.
TEST(Deadline, TheImmediateCheckReadsTheClockEveryTime) {
    Disarm d;
    check_wall_clock_limit_now();  // disarmed: nothing
    set_wall_clock_limit(1);
    check_wall_clock_limit_now();  // within the second
    set_wall_clock_deadline_ns_for_testing(0);
    EXPECT_THROW(check_wall_clock_limit_now(), Error);
    EXPECT_THROW(check_wall_clock_limit_now(), Error);
}

// A step of much work reads the clock at once; steps of little work are counted
// together until they add up to the work of 1024 plain checks.
TEST(Deadline, TheWeightedCheckReadsTheClockByTheWorkDone) {
    Disarm d;
    check_wall_clock_limit(uint64_t{1} << 40);  // disarmed: nothing
    EXPECT_EQ(wall_clock_check_count(), 0u);
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(0);
    EXPECT_THROW(check_wall_clock_limit(uint64_t{1} << 20), Error);
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(0);
    for (int i = 0; i < 511; ++i) check_wall_clock_limit(uint64_t{64});  // 2 checks each
    EXPECT_EQ(wall_clock_check_count(), 1022u);
    EXPECT_NO_THROW(check_wall_clock_limit(uint64_t{0}));
    EXPECT_THROW(check_wall_clock_limit(uint64_t{0}), Error);
}

// A command's limit bounds the work it hands to the pool: the task runs under
// the submitter's deadline, and a task submitted without one has none.
TEST(Deadline, PoolTasksRunUnderTheSubmittersLimit) {
    Disarm d;
    ThreadPool pool(2);
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(0);
    auto late = pool.submit([] {
        check_wall_clock_limit_now();
        return wall_clock_limit_seconds();
    });
    try {
        pool.wait(late);
        ADD_FAILURE() << "the task ran without its submitter's limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 304);
    }
    set_wall_clock_limit(0);
    auto free = pool.submit([] {
        check_wall_clock_limit_now();
        return wall_clock_limit_seconds();
    });
    EXPECT_EQ(pool.wait(free), 0u);
}

// A callee that caught the error does not hide it from the caller that armed the limit.
TEST(Deadline, AnExpiredLimitIsRaisedAgainForTheCaller) {
    Disarm d;
    set_wall_clock_limit(1);
    EXPECT_NO_THROW(rethrow_if_wall_clock_expired());
    set_wall_clock_deadline_ns_for_testing(0);
    try {
        check_wall_clock_limit_now();
    } catch (const Error&) {
        // a method falling back
    }
    EXPECT_THROW(rethrow_if_wall_clock_expired(), Error);
    set_wall_clock_limit(0);
    EXPECT_NO_THROW(rethrow_if_wall_clock_expired());
}

// A road tried under a shorter deadline: the trial's own time ends the road
// only, and the thread's limit comes back as it was; an armed limit that
// passes first ends the command, with its own error.  Pool tasks of the road
// share the trial's deadline.
TEST(Deadline, ATrialEndsItsRoadAndGivesTheLimitBack) {
    Disarm d;
    const auto endless = []() -> int {
        for (;;) check_wall_clock_limit();
    };
    EXPECT_EQ(within_wall_clock_trial(1000000000, [] { return 7; }), std::optional<int>(7));
    EXPECT_FALSE(within_wall_clock_trial(1000000, endless).has_value());
    EXPECT_EQ(wall_clock_limit_seconds(), 0u);
    EXPECT_NO_THROW(check_wall_clock_limit_now());
    set_wall_clock_limit(60);
    EXPECT_FALSE(within_wall_clock_trial(1000000, endless).has_value());
    EXPECT_EQ(wall_clock_limit_seconds(), 60u);
    EXPECT_NO_THROW(rethrow_if_wall_clock_expired());
    ThreadPool pool(1);
    EXPECT_FALSE(within_wall_clock_trial(1000000, [&] {
                    auto task = pool.submit(endless);
                    return pool.wait(task);
                }).has_value());
    EXPECT_NO_THROW(rethrow_if_wall_clock_expired());
    set_wall_clock_limit(3);
    set_wall_clock_deadline_ns_for_testing(wall_clock_now_ns() + 1000000);
    try {
        within_wall_clock_trial(1000000000, endless);
        ADD_FAILURE() << "the armed limit did not end the road";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "computation exceeded wall-clock limit of 3 seconds");
    }
    set_wall_clock_limit(0);
    EXPECT_THROW(within_wall_clock_trial(1000000000, []() -> int { throw Error(ErrorCode::kDomainError, "no"); }), Error);
}

TEST(Deadline, LongLimitsPassAndHugeLimitsDoNotOverflow) {
    Disarm d;
    for (uint64_t secs : {uint64_t{3600}, uint64_t{9223372036}, uint64_t{9223372037}, ~uint64_t{0}}) {
        SCOPED_TRACE(secs);
        set_wall_clock_limit(secs);
        EXPECT_EQ(wall_clock_limit_seconds(), secs);
        for (int i = 0; i < 4096; ++i) check_wall_clock_limit();
    }
}

TEST(Deadline, ThreadsAreIndependent) {
    Disarm d;
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(0);
    bool other_threw = false;
    std::thread t([&] {
        for (int i = 0; i < 4096; ++i) check_wall_clock_limit();  // disarmed on this thread
        set_wall_clock_limit(7);
        other_threw = wall_clock_limit_seconds() != 7;
    });
    t.join();
    EXPECT_FALSE(other_threw);
    EXPECT_EQ(wall_clock_limit_seconds(), 1u);
    for (int i = 0; i < 1023; ++i) check_wall_clock_limit();
    EXPECT_THROW(check_wall_clock_limit(), Error);
}

}  // namespace
}  // namespace tovalix

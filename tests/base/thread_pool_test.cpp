// Tests of the worker pool: sizing, cgroup rules, queues, stealing, exceptions, nesting, shutdown.
#include "base/thread_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <stdexcept>

namespace tovalix {
namespace {

namespace fs = std::filesystem;

TEST(PoolSizing, WorkerCountRules) {
    struct Case {
        const char* env;
        std::size_t online, quota, expected;
    } cases[] = {{"1", 8, 0, 1},          {"1024", 8, 0, 1024},      {"0", 8, 0, 8},
                 {"1025", 8, 0, 8},       {"-4", 8, 0, 8},           {"abc", 8, 0, 8},
                 {"4294967297", 8, 0, 1}, {nullptr, 8, 2, 2},        {nullptr, 8, 0, 8},
                 {nullptr, 1, 0, 2},      {nullptr, 1, 1, 1},        {nullptr, 8, 8, 8},
                 {nullptr, 8, 64, 8},     {"3", 8, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env ? c.env : "(unset)");
        EXPECT_EQ(choose_worker_count(c.env, c.online, c.quota), c.expected);
    }
}

TEST(PoolSizing, CpuListParsing) {
    struct Case {
        const char* text;
        std::size_t count;
    } cases[] = {{"0-63", 64}, {"0,1,2,3", 4}, {"0-3", 4},    {"0-15\n", 16}, {"0-3,8,10-11", 7},
                 {"5", 1},     {"", 0},        {"3-1", 0},    {"0-", 0},      {"a", 0},
                 {"0,,1", 0},  {"0-3 junk", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_cpu_list_count(c.text), c.count);
    }
}

class CgroupDir : public ::testing::Test {
protected:
    // A directory named by the process id holds cpu and cpuset subdirectories; it is removed after
    // each test.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tvlx_cg_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "cpu");
        fs::create_directories(root_ / "cpuset");
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
    std::size_t quota() { return cgroup_cpu_quota_at(root_.string()); }
    fs::path root_;
};

TEST_F(CgroupDir, QuotaRulesInOrder) {
    // This test shows the rules in order. cpu.max is used when finite, then the cfs quota and
    // period, then the cpuset count, and 0 when nothing applies. 150000 over 100000 rounds up to
    // 2, and 50000 over 100000 gives 1.
    EXPECT_EQ(quota(), 0u);
    write("cpu.max", "max 100000\n");
    EXPECT_EQ(quota(), 0u);
    write("cpuset/cpuset.cpus", "0-63\n");
    EXPECT_EQ(quota(), 64u);  // the whole range, not its digit count
    write("cpu/cpu.cfs_quota_us", "-1\n");
    write("cpu/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(quota(), 64u);
    write("cpu/cpu.cfs_quota_us", "150000\n");
    EXPECT_EQ(quota(), 2u);
    write("cpu.max", "200000 100000\n");
    EXPECT_EQ(quota(), 2u);
    write("cpu.max", "50000 100000\n");
    EXPECT_EQ(quota(), 1u);
    // A huge quota must neither overflow nor count: the next rule applies.
    write("cpu.max", "9223372036854775807 1\n");
    EXPECT_EQ(quota(), 2u);
    write("cpu/cpu.cfs_quota_us", "9223372036854775807\n");
    write("cpu/cpu.cfs_period_us", "1\n");
    EXPECT_EQ(quota(), 64u);
    // A cpuset of 2001 CPUs is not counted, and with every other rule passed over the result is 0.
    write("cpuset/cpuset.cpus", "0-2000\n");
    EXPECT_EQ(quota(), 0u);
}

TEST(PoolNames, WorkerNames) {
    EXPECT_EQ(worker_thread_name(0), "tvlx-wkr-0");
    EXPECT_EQ(worker_thread_name(1), "tvlx-wkr-1");
    EXPECT_EQ(worker_thread_name(999), "tvlx-wkr-999");
    // Names wrap after 999, so worker 1000 is named like worker 0.
    EXPECT_EQ(worker_thread_name(1000), "tvlx-wkr-0");
    ThreadPool pool(2);
    std::string name = pool.submit([] {
                               char buf[32] = {};
                               pthread_getname_np(pthread_self(), buf, sizeof buf);
                               return std::string(buf);
                           })
                           .get();
    EXPECT_EQ(name.rfind("tvlx-wkr-", 0), 0u) << name;
}

TEST(PoolTaskType, MoveRunOnceAndHeapStorage) {
    int runs = 0;
    // A small lambda is stored inline. After the move, a is empty and calling it does nothing, and
    // b runs only once although it is called twice.
    PoolTask a([&runs] { ++runs; });
    EXPECT_TRUE(a.inline_stored());
    PoolTask b(std::move(a));
    EXPECT_FALSE(a);
    a();  // empty: nothing happens
    b();
    b();
    EXPECT_EQ(runs, 1);
    struct Big {
        char pad[100];
        int* counter;
        void operator()() const { ++*counter; }
    };
    auto shared = std::make_shared<int>(0);
    PoolTask big(Big{{}, shared.get()});
    // A 100-byte callable does not fit inline, so it is stored on the heap and moved by pointer.
    EXPECT_FALSE(big.inline_stored());
    PoolTask moved;
    moved = std::move(big);
    moved();
    EXPECT_EQ(*shared, 1);
    // Destroying an unrun task releases its callable.
    auto held = std::make_shared<int>(7);
    { PoolTask t([held] { (void)held; }); }
    // The count back at 1 shows the unrun task destroyed its captured copy.
    EXPECT_EQ(held.use_count(), 1);
}

TEST(Pool, RoundRobinQueuesAndDrainAtShutdown) {
    std::atomic<int> ran{0};
    std::thread::id drained_on;
    {
        ThreadPool pool(3);
        // enqueue does not start workers: the tasks stay where they were placed.
        for (int k = 0; k < 7; ++k)
            pool.enqueue(PoolTask([&ran, &drained_on] {
                ++ran;
                drained_on = std::this_thread::get_id();
            }));
        // Seven tasks dealt round robin over three queues give 3, 2 and 2.
        EXPECT_EQ(pool.queued_on(0), 3u);
        EXPECT_EQ(pool.queued_on(1), 2u);
        EXPECT_EQ(pool.queued_on(2), 2u);
        EXPECT_EQ(pool.stats().tasks_queued, 7u);
        pool.shutdown();
        EXPECT_EQ(ran.load(), 7);
        // The workers were never started, so shutdown drains every queue on the calling thread.
        EXPECT_EQ(drained_on, std::this_thread::get_id());
        // After shutdown, submitted work still completes (on the caller).
        EXPECT_EQ(pool.submit([] { return 5; }).get(), 5);
    }
}

TEST(Pool, SingleWorkerNeverSteals) {
    ThreadPool pool(1);
    pool.enqueue(PoolTask([] {}));
    PoolTask t;
    // With one queue there is nothing to steal from. try_take_any still takes the own queued task,
    // and the stats count it as stolen.
    EXPECT_FALSE(pool.try_steal(0, t));
    PoolTask other;
    EXPECT_TRUE(pool.try_take_any(other));
    EXPECT_EQ(pool.stats().tasks_stolen, 1u);
}

TEST(Pool, ResultsAndExceptionsReachTheWaiter) {
    ThreadPool pool(4);
    std::vector<std::future<long>> futures;
    for (long k = 0; k < 1000; ++k) futures.push_back(pool.submit([k] { return k * k; }));
    long sum = 0;
    for (auto& f : futures) sum += f.get();
    // The sum of squares of 0 to 999 is 999 times 1000 times 1999, divided by 6.
    EXPECT_EQ(sum, 332833500L);  // sum of squares 0..999

    // The thrown exception is stored in the future and rethrown by get; the pool stays usable
    // afterwards.
    auto bad = pool.submit([]() -> int { throw std::runtime_error("task failed"); });
    try {
        bad.get();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "task failed");
    }
    EXPECT_EQ(pool.submit([] { return 42; }).get(), 42);
    PoolStats s = pool.stats();
    EXPECT_GE(s.tasks_executed, 1000u);  // counted just after each task, so the last may lag
    EXPECT_EQ(pool.worker_stats().size(), 4u);
}

TEST(Pool, TasksWaitingOnSubtasksDoNotDeadlock) {
    // More outer tasks than workers, each blocking on its own subtasks.
    ThreadPool pool(2);
    std::vector<std::future<int>> outer;
    for (int k = 0; k < 8; ++k) {
        outer.push_back(pool.submit([&pool, k] {
            std::vector<std::future<int>> inner;
            for (int j = 0; j < 16; ++j) inner.push_back(pool.submit([k, j] { return k + j; }));
            int s = 0;
            for (auto& f : inner) s += f.get();
            return s;
        }));
    }
    int total = 0;
    for (auto& f : outer) total += f.get();
    // Outer task k sums k+j over j from 0 to 15, which is 16k+120. Over k from 0 to 7 that gives
    // 8*120+16*28. The test only finishes if blocked outer tasks do not starve their subtasks.
    EXPECT_EQ(total, 8 * 120 + 16 * 28);
}

TEST(Pool, WaitHelpsAndPauseHoldsTasks) {
    ThreadPool pool(2);
    pool.ensure_started();
    pool.pause();
    std::atomic<int> ran{0};
    auto f = pool.submit([&ran] { return ++ran; });
    // While paused, no started worker takes the task within 30 ms.
    EXPECT_EQ(f.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    EXPECT_EQ(ran.load(), 0);
    // wait() on a non-worker thread takes the queued task itself.
    EXPECT_EQ(pool.wait(f), 1);
    auto g = pool.submit([&ran] { return ++ran; });
    pool.resume();
    EXPECT_EQ(g.get(), 2);
}

TEST(Pool, ProcessWidePool) {
    ThreadPool& p = ThreadPool::instance();
    EXPECT_EQ(&p, &ThreadPool::instance());
    EXPECT_EQ(p.worker_count(), automatic_worker_count());
    EXPECT_GE(p.worker_count(), 1u);
    // on_any_worker is true inside a pool task and false on the test thread.
    EXPECT_EQ(p.submit([] { return ThreadPool::on_any_worker(); }).get(), true);
    EXPECT_FALSE(ThreadPool::on_any_worker());
}

}  // namespace
}  // namespace tovalix

// ThreadPool: the process-wide work-stealing pool of worker threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "base/deadline.h"
#include "base/pool_task.h"

namespace tovalix {

// One step of a loop that spins on a flag another thread sets: a pause
// instruction where the processor has one, which spares the memory system
// and the core's sibling, else a yield.
inline void cpu_relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

struct PoolStats {
    uint64_t tasks_executed;
    uint64_t tasks_stolen;
    uint64_t tasks_queued;
};

struct WorkerStats {
    uint64_t local_pops;
    uint64_t stolen_from;
    uint64_t steal_attempts;
    uint64_t steals;
    uint64_t idle_spins;
    uint32_t package_id;
    uint32_t worker_index;
};

class ThreadPool {
public:
    // The process-wide pool (automatic worker count), shut down at process exit.
    static ThreadPool& instance();

    // threads == 0 chooses the worker count automatically; starts no thread.
    explicit ThreadPool(std::size_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    std::size_t worker_count() const noexcept { return worker_count_; }

    // Queues f() and returns its future; an exception thrown by f reaches the
    // caller of future::get(). When called from one of this pool's own workers,
    // or after shutdown, f runs at once on the calling thread instead, so that a
    // task that waits on tasks it submitted can never deadlock the pool.
    template <class F>
    auto submit(F&& f) -> std::future<std::invoke_result_t<std::decay_t<F>>> {
        using R = std::invoke_result_t<std::decay_t<F>>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(f));
        std::future<R> future = task->get_future();
        if (on_own_worker() || stop_.load(std::memory_order_acquire)) {
            (*task)();
            return future;
        }
        ensure_started();
        // The task runs under its submitter's deadline, so that a command's
        // limit also ends the work it spread over the workers.
        enqueue(PoolTask([t = std::move(task), limit = share_wall_clock()]() {
            WallClockAdopted adopted(limit);
            (*t)();
        }));
        return future;
    }

    // Waits for a future of this pool, running queued tasks meanwhile on the
    // calling thread; returns future.get() (rethrowing the task's exception).
    template <class R>
    R wait(std::future<R>& future) {
        while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            PoolTask t;
            if (!on_own_worker() && try_take_any(t)) {
                run_task(t);
            } else {
                future.wait_for(std::chrono::microseconds(50));
            }
        }
        return future.get();
    }

    void ensure_started();
    // Lets a thread that is not a worker take one queued task.
    bool try_take_any(PoolTask& out);
    PoolStats stats();
    std::vector<WorkerStats> worker_stats() const;
    void pause();
    void resume();
    // Stops the workers after every queued task has run (on the calling thread).
    void shutdown();

    // True on a worker thread of this pool.
    bool on_own_worker() const noexcept;
    // True on a worker thread of any pool.
    static bool on_any_worker() noexcept;

    // Exposed for tests: queue a raw task; steal for worker i.
    void enqueue(PoolTask task);
    bool try_steal(std::size_t i, PoolTask& out);
    std::size_t queued_on(std::size_t i);

private:
    struct alignas(64) WorkerQueue {
        // The deque and its size mirror are changed only under the mutex; the
        // mirror lets spinning workers and thieves skip empty queues unlocked.
        void push_back(PoolTask&& t) {
            tasks.push_back(std::move(t));
            size.store(tasks.size(), std::memory_order_relaxed);
        }
        void push_front(PoolTask&& t) {
            tasks.push_front(std::move(t));
            size.store(tasks.size(), std::memory_order_relaxed);
        }
        PoolTask pop_back() {
            PoolTask t = std::move(tasks.back());
            tasks.pop_back();
            size.store(tasks.size(), std::memory_order_relaxed);
            return t;
        }
        PoolTask pop_front() {
            PoolTask t = std::move(tasks.front());
            tasks.pop_front();
            size.store(tasks.size(), std::memory_order_relaxed);
            return t;
        }
        bool looks_empty() const { return size.load(std::memory_order_relaxed) == 0; }

        std::deque<PoolTask> tasks;
        std::atomic<std::size_t> size{0};
        std::mutex mutex;
        std::condition_variable ready;
        uint32_t package_id = 0;
        std::atomic<uint64_t> local_pops{0};
        std::atomic<uint64_t> stolen_from{0};
        std::atomic<uint64_t> steal_attempts{0};
        std::atomic<uint64_t> steals{0};
        std::atomic<uint64_t> idle_spins{0};
    };

    void worker_loop(std::size_t i);
    void run_task(PoolTask& t);
    void wake_all();

    std::size_t worker_count_;
    std::unique_ptr<WorkerQueue[]> queues_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> stop_now_{false};
    std::atomic<bool> started_{false};
    std::atomic<std::size_t> submit_counter_{0};
    std::atomic<bool> paused_{false};
    std::vector<int> cpu_package_;
    std::unique_ptr<int[]> spin_budget_;
    std::atomic<uint64_t> tasks_executed_{0};
    std::atomic<uint64_t> tasks_stolen_{0};
};

// Worker count for ThreadPool(0): TOVALIX_NUM_THREADS when it is 1..1024
// (low 32 bits of its value), else max(processors, 2) lowered to the cgroup quota.
std::size_t automatic_worker_count();
std::size_t choose_worker_count(const char* num_threads_env, std::size_t online_cpus, std::size_t quota);

// CPUs allowed by the control group (cpu.max, cfs quota, cpuset), 0 when none applies.
std::size_t cgroup_cpu_quota();
// The same, with the cgroup file system rooted at the given directory.
std::size_t cgroup_cpu_quota_at(const std::string& root);
// Number of CPUs in a cpuset list such as "0-3,8,10-11"; 0 when malformed.
std::size_t parse_cpu_list_count(const std::string& list);

// Physical package id of CPUs 0..n-1 (0 where unknown).
std::vector<int> cpu_package_ids(std::size_t n);

// Name of worker j: "tvlx-wkr-" followed by j mod 1000.
std::string worker_thread_name(std::size_t j);

}  // namespace tovalix

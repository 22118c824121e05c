// ThreadPool: worker count, cgroup quota, start-up, worker loop, stealing and shutdown.
#include "base/thread_pool.h"

#include <pthread.h>
#include <sched.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace tovalix {

namespace {

// Set by worker_loop to the pool that owns the thread; on_own_worker compares it with this,
// on_any_worker only checks it for null.
thread_local const ThreadPool* t_worker_pool = nullptr;

// Per-thread random source for try_steal's choice of victims. It is seeded lazily from the thread
// id, so two thieves draw different sequences without sharing any state.
struct StealRng {
    uint64_t state = 0;
    bool seeded = false;
    uint64_t next() {
        if (!seeded) {
            // OR-ing in 1 makes the seed odd, so the state is never zero even when the hash is.
            state = static_cast<uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id())) | 1u;
            seeded = true;
        }
        // Each call advances the state by a fixed odd step and mixes the result with shifts and
        // multiplies, so nearby states give unrelated outputs.
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
};

thread_local StealRng t_rng;
// Index of the queue try_take_any last took from on this thread; the next scan starts just after
// it, rotating the calling thread over the queues.
thread_local std::size_t t_take_cursor = 0;

// One mutex for every pool, so ensure_started runs for at most one pool at a time.
std::mutex g_start_mutex;

// Returns 0 when the count is not positive; each caller then falls back to worker_count_.
std::size_t online_cpus() {
    int n = get_nprocs();
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// ceil(quota / period) without overflow; 0 unless both are positive and the result is 1..1024.
std::size_t quota_cpus(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    unsigned long long q = static_cast<unsigned long long>(quota);
    unsigned long long p = static_cast<unsigned long long>(period);
    // Rounds up: quota 150000 with period 100000 gives 1 + 1 = 2 CPUs.
    unsigned long long c = q / p + (q % p != 0 ? 1 : 0);
    return (c >= 1 && c <= 1024) ? static_cast<std::size_t>(c) : 0;
}

// Fails only when the file cannot be opened; an empty file yields an empty line, which the callers
// reject through sscanf or parse_cpu_list_count.
bool read_first_line(const std::string& path, std::string& line) {
    std::ifstream in(path);
    if (!in) return false;
    std::getline(in, line);
    return true;
}

}  // namespace

// "0-3,8,10-11" counts 4 + 1 + 2 = 7. Repeats are counted again, so "1,1" gives 2.
std::size_t parse_cpu_list_count(const std::string& text) {
    // Grammar: item (',' item)*, item = N | N '-' M with N <= M; surrounding white space ignored.
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    // Empty or all-blank text is malformed, giving 0.
    if (begin == std::string::npos) return 0;
    std::size_t end = text.find_last_not_of(" \t\r\n") + 1;
    std::size_t i = begin, count = 0;
    auto read_number = [&](unsigned long& v) {
        if (i >= end || text[i] < '0' || text[i] > '9') return false;
        v = 0;
        while (i < end && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + static_cast<unsigned long>(text[i] - '0');
            // Stopping past 2^20 keeps v from overflowing on long digit runs and rejects the whole
            // list.
            if (v > 1u << 20) return false;  // no machine has that many CPUs
            ++i;
        }
        return true;
    };
    for (;;) {
        unsigned long lo = 0, hi = 0;
        if (!read_number(lo)) return 0;
        hi = lo;
        if (i < end && text[i] == '-') {
            ++i;
            // A reversed range such as "5-2", or a dash with no number after it, rejects the whole
            // list.
            if (!read_number(hi) || hi < lo) return 0;
        }
        count += hi - lo + 1;
        if (i == end) break;
        // Anything but a comma after an item rejects the list. A trailing comma fails in
        // read_number on the next pass, because i has reached end.
        if (text[i] != ',') return 0;
        ++i;
    }
    return count;
}

// Tries cgroup v2 cpu.max, then the v1 quota and period pair, then the cpuset count; the first
// that yields 1..1024 wins. A cpu.max of "max 100000" fails sscanf and falls through, as does a v1
// quota of -1.
std::size_t cgroup_cpu_quota_at(const std::string& root) {
    std::string line;
    if (read_first_line(root + "/cpu.max", line)) {
        long long quota = 0, period = 0;
        if (std::sscanf(line.c_str(), "%lld %lld", &quota, &period) == 2) {
            std::size_t c = quota_cpus(quota, period);
            if (c) return c;
        }
    }
    {
        // Both files must open; a value that fails to parse becomes 0, which quota_cpus rejects.
        std::ifstream q(root + "/cpu/cpu.cfs_quota_us"), p(root + "/cpu/cpu.cfs_period_us");
        if (q && p) {
            long long quota = 0, period = 0;
            if (!(q >> quota)) quota = 0;
            if (!(p >> period)) period = 0;
            std::size_t c = quota_cpus(quota, period);
            if (c) return c;
        }
    }
    if (read_first_line(root + "/cpuset/cpuset.cpus", line)) {
        std::size_t c = parse_cpu_list_count(line);
        if (c >= 1 && c <= 1024) return c;
    }
    return 0;
}

std::size_t cgroup_cpu_quota() { return cgroup_cpu_quota_at("/sys/fs/cgroup"); }

std::size_t choose_worker_count(const char* env, std::size_t online, std::size_t quota) {
    if (env) {
        // Text that is not a number gives 0, which is rejected below.
        long v = std::strtol(env, nullptr, 10);
        // Only the low 32 bits count, read as a signed value.
        int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(v)));
        if (low >= 1 && low <= 1024) return static_cast<std::size_t>(low);
    }
    // At least two workers even on one processor.
    std::size_t m = std::max<std::size_t>(online, 2);
    // The quota only lowers the count and may take it below 2: online 8 with quota 3 gives 3, and
    // online 1 with quota 1 gives 1.
    if (quota > 0 && quota < m) return quota;
    return m;
}

std::size_t automatic_worker_count() {
    return choose_worker_count(std::getenv("TOVALIX_NUM_THREADS"), online_cpus(), cgroup_cpu_quota());
}

// Any CPU whose file is missing, unreadable or outside 0..255 keeps package 0.
std::vector<int> cpu_package_ids(std::size_t n) {
    std::vector<int> ids(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::ifstream in("/sys/devices/system/cpu/cpu" + std::to_string(i) + "/topology/physical_package_id");
        int v = 0;
        if (in && (in >> v) && v >= 0 && v <= 255) ids[i] = v;
    }
    return ids;
}

// Taking j mod 1000 keeps the name at 12 characters, within the 15 that Linux allows a thread
// name.
std::string worker_thread_name(std::size_t j) { return "tvlx-wkr-" + std::to_string(j % 1000); }

ThreadPool& ThreadPool::instance() {
    // Built on first use and destroyed at exit, when the destructor shuts it down.
    static ThreadPool pool(0);
    return pool;
}

ThreadPool::ThreadPool(std::size_t threads)
    : worker_count_(threads == 0 ? automatic_worker_count() : threads) {
    queues_.reset(new WorkerQueue[worker_count_]);
    spin_budget_.reset(new int[worker_count_]);
    // Every worker starts with 64 spin rounds; worker_loop lowers this by 16 per idle round, down
    // to 16.
    for (std::size_t i = 0; i < worker_count_; ++i) spin_budget_[i] = 64;
    std::size_t c = online_cpus();
    // When the CPU count is unknown, package ids are read for worker_count_ CPUs instead.
    if (c == 0) c = worker_count_;
    cpu_package_ = cpu_package_ids(c);
    // Worker j is tagged with the package of CPU j mod c; try_steal prefers victims carrying the
    // same tag.
    for (std::size_t j = 0; j < worker_count_; ++j)
        queues_[j].package_id = static_cast<uint32_t>(cpu_package_[j % c]);
}

// Destructors must not throw, so the errors of shutdown and join are dropped. The loop joins any
// thread that shutdown left, such as the calling worker's own.
ThreadPool::~ThreadPool() {
    try {
        shutdown();
    } catch (...) {
    }
    for (std::thread& t : threads_) {
        try {
            if (t.joinable()) t.join();
        } catch (...) {
        }
    }
}

bool ThreadPool::on_own_worker() const noexcept { return t_worker_pool == this; }
bool ThreadPool::on_any_worker() noexcept { return t_worker_pool != nullptr; }

void ThreadPool::ensure_started() {
    // The acquire load pairs with the release store at the end, so a caller that sees true also
    // sees threads_ filled.
    if (started_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(g_start_mutex);
    if (started_.load(std::memory_order_acquire)) return;
    std::size_t c = online_cpus();
    if (c == 0) c = worker_count_;
    std::vector<std::size_t> order;
    int max_pkg = 0;
    for (int p : cpu_package_) max_pkg = std::max(max_pkg, p);
    // Lists the CPUs grouped by package: packages [0,1,0,1] give the order 0,2,1,3, so consecutive
    // workers fill one package first.
    for (int k = 0; k <= max_pkg; ++k)
        for (std::size_t j = 0; j < c && j < cpu_package_.size(); ++j)
            if (cpu_package_[j] == k) order.push_back(j);
    if (order.empty())
        for (std::size_t j = 0; j < c; ++j) order.push_back(j);
    // Resume after a previous failed start: workers already running are kept.
    for (std::size_t j = threads_.size(); j < worker_count_; ++j) {
        threads_.emplace_back([this, j] { worker_loop(j); });
        pthread_t handle = threads_.back().native_handle();
        // Workers beyond the number of CPUs wrap around the order.
        std::size_t cpu = order[j % order.size()];
        cpu_set_t set;
        CPU_ZERO(&set);
        // A CPU index at or above CPU_SETSIZE leaves the set empty; the affinity call then fails,
        // and its result is ignored either way.
        if (cpu < CPU_SETSIZE) CPU_SET(cpu, &set);
        (void)pthread_setaffinity_np(handle, sizeof set, &set);
        (void)pthread_setname_np(handle, worker_thread_name(j).c_str());
    }
    started_.store(true, std::memory_order_release);
}

void ThreadPool::enqueue(PoolTask task) {
    // Round-robin placement: with 4 workers, successive tasks go to queues 0,1,2,3,0.
    std::size_t q = submit_counter_.fetch_add(1, std::memory_order_relaxed) % worker_count_;
    WorkerQueue& Q = queues_[q];
    {
        std::lock_guard<std::mutex> lock(Q.mutex);
        Q.push_back(std::move(task));
    }
    // The notify comes after the unlock, so the woken worker does not immediately block on the
    // mutex.
    Q.ready.notify_one();
}

std::size_t ThreadPool::queued_on(std::size_t i) {
    std::lock_guard<std::mutex> lock(queues_[i].mutex);
    return queues_[i].tasks.size();
}

// A raw task from enqueue that throws is dropped without a trace.
void ThreadPool::run_task(PoolTask& t) {
    try {
        t();
    } catch (...) {
        // Tasks made by submit never throw (the packaged task keeps the exception).
    }
}

// Spins up to its budget, then blocks on its queue's condition variable. It takes its newest task,
// drains its own queue newest first, and then steals the oldest tasks of others. While paused, a
// task it took goes back to the front of its own queue.
void ThreadPool::worker_loop(std::size_t i) {
    t_worker_pool = this;
    WorkerQueue& Q = queues_[i];
    PoolTask task;
    auto run = [&](PoolTask& t) {
        run_task(t);
        // Resetting t releases the task's captures before the worker looks for more work.
        t = PoolTask();
        tasks_executed_.fetch_add(1, std::memory_order_relaxed);
    };
    auto put_back = [&](PoolTask& t) {
        std::lock_guard<std::mutex> lock(Q.mutex);
        // Put at the front, the returned task becomes the last this worker takes and the first a
        // thief takes.
        Q.push_front(std::move(t));
    };
    for (;;) {
        std::unique_lock<std::mutex> lk(Q.mutex, std::defer_lock);
        int budget = spin_budget_[i];
        bool reached = false;
        for (int r = 0; r < budget; ++r) {
            // While paused, each round sleeps 100 µs and uses up budget.
            if (paused_.load(std::memory_order_acquire)) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
            // The unlocked check skips the lock while the queue looks empty; once stop is set, the
            // worker falls through to the lock so it can leave.
            if (Q.looks_empty() && !stop_.load(std::memory_order_acquire)) {
                cpu_relax();
                continue;
            }
            lk.lock();
            // The size mirror may be stale, so the queue is checked again under the lock.
            if (!Q.tasks.empty() || stop_.load(std::memory_order_acquire)) {
                reached = true;
                break;
            }
            lk.unlock();
        }
        if (!reached) {
            Q.idle_spins.fetch_add(static_cast<uint64_t>(budget), std::memory_order_relaxed);
            // Repeated idle rounds shrink the budget 64, 48, 32, 16; nothing in this file raises
            // it again.
            if (budget > 16) spin_budget_[i] = std::max(16, budget - 16);
            lk.lock();
            Q.ready.wait(lk, [&] {
                return stop_.load(std::memory_order_acquire) || paused_.load(std::memory_order_acquire) ||
                       !Q.tasks.empty();
            });
            // Woken for stop or pause with nothing queued.
            if (Q.tasks.empty()) {
                if (stop_.load(std::memory_order_acquire)) return;
                continue;  // paused
            }
        }
        // Reached with stop set and an empty queue; with tasks left, the worker takes one.
        if (Q.tasks.empty()) return;  // reached through stop
        task = Q.pop_back();
        Q.local_pops.fetch_add(1, std::memory_order_relaxed);
        lk.unlock();
        if (paused_.load(std::memory_order_acquire)) {
            put_back(task);
            continue;
        }
        run(task);

        bool paused_out = false;
        for (;;) {  // drain the own queue, newest first
            // shutdown sets stop_now_ with stop_, so after shutdown a worker runs at most the task
            // it already took; shutdown runs the rest itself.
            if (stop_now_.load(std::memory_order_acquire)) return;
            lk.lock();
            if (Q.tasks.empty()) {
                lk.unlock();
                break;
            }
            task = Q.pop_back();
            lk.unlock();
            if (paused_.load(std::memory_order_acquire)) {
                put_back(task);
                paused_out = true;
                break;
            }
            run(task);
        }
        if (paused_out) continue;

        // After each stolen task, at most one task of the worker's own queue also runs, newest
        // first.
        for (;;) {  // steal
            if (!try_steal(i, task)) break;
            if (paused_.load(std::memory_order_acquire)) {
                put_back(task);
                break;
            }
            run(task);
            if (stop_now_.load(std::memory_order_acquire)) return;
            lk.lock();
            if (!Q.tasks.empty()) {
                task = Q.pop_back();
                lk.unlock();
                run(task);
            } else {
                lk.unlock();
            }
        }
    }
}

// The neighbourhood is g = n/4, at least 1. For n = 16 and i = 2, g = 4 and the range is 0..6. The
// worker makes 8 draws there, limited to queues of its own package, then 16 draws over all queues.
// Draws may repeat, so a non-empty queue can be missed. With n = 1 every draw is i itself and the
// call returns false.
bool ThreadPool::try_steal(std::size_t i, PoolTask& out) {
    std::size_t n = worker_count_;
    std::size_t g = n >= 4 ? n / 4 : 1;
    std::size_t lo = i > g ? i - g : 0;
    std::size_t hi = std::min(i + g, n - 1);
    WorkerQueue& Q = queues_[i];
    auto attempt = [&](std::size_t v) {
        WorkerQueue& V = queues_[v];
        // Queues that look empty are skipped without locking, and are not counted as attempts.
        if (V.looks_empty()) return false;
        std::lock_guard<std::mutex> lock(V.mutex);
        Q.steal_attempts.fetch_add(1, std::memory_order_relaxed);
        if (V.tasks.empty()) return false;
        // Thieves take the oldest task from the front, the opposite end from the owner's pop_back.
        out = V.pop_front();
        V.stolen_from.fetch_add(1, std::memory_order_relaxed);
        Q.steals.fetch_add(1, std::memory_order_relaxed);
        tasks_stolen_.fetch_add(1, std::memory_order_relaxed);
        return true;
    };
    for (std::size_t k = 0; k < 2 * g; ++k) {
        std::size_t v = lo + static_cast<std::size_t>(t_rng.next() % (hi - lo + 1));
        if (v != i && queues_[v].package_id == Q.package_id && attempt(v)) return true;
    }
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t v = static_cast<std::size_t>(t_rng.next() % n);
        if (v != i && attempt(v)) return true;
    }
    return false;
}

// Used by wait on threads that are not workers. The first pass looks only at queues of the package
// of the CPU it is running on; the second looks at all of them. When sched_getcpu fails, package 0
// is assumed.
bool ThreadPool::try_take_any(PoolTask& out) {
    std::size_t n = worker_count_;
    int cpu = sched_getcpu();
    uint32_t k = 0;
    if (cpu >= 0 && static_cast<std::size_t>(cpu) < cpu_package_.size())
        k = static_cast<uint32_t>(cpu_package_[static_cast<std::size_t>(cpu)]);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t j = 0; j < n; ++j) {
            std::size_t v = (t_take_cursor + j + 1) % n;
            WorkerQueue& V = queues_[v];
            if (pass == 0 && V.package_id != k) continue;
            if (V.looks_empty()) continue;
            std::lock_guard<std::mutex> lock(V.mutex);
            if (V.tasks.empty()) continue;
            out = V.pop_front();
            t_take_cursor = v;
            tasks_stolen_.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

// Queues are summed one lock at a time, so the total is not one consistent snapshot.
PoolStats ThreadPool::stats() {
    uint64_t queued = 0;
    for (std::size_t i = 0; i < worker_count_; ++i) {
        std::lock_guard<std::mutex> lock(queues_[i].mutex);
        queued += queues_[i].tasks.size();
    }
    return {tasks_executed_.load(), tasks_stolen_.load(), queued};
}

// Reads only atomics and fixed fields without locking, which lets it be const.
std::vector<WorkerStats> ThreadPool::worker_stats() const {
    std::vector<WorkerStats> out;
    out.reserve(worker_count_);
    for (std::size_t i = 0; i < worker_count_; ++i) {
        const WorkerQueue& Q = queues_[i];
        out.push_back({Q.local_pops.load(), Q.stolen_from.load(), Q.steal_attempts.load(), Q.steals.load(),
                       Q.idle_spins.load(), Q.package_id, static_cast<uint32_t>(i)});
    }
    return out;
}

void ThreadPool::wake_all() {
    for (std::size_t i = 0; i < worker_count_; ++i) {
        // Taking the lock orders the flag change before a worker's predicate test.
        { std::lock_guard<std::mutex> lock(queues_[i].mutex); }
        queues_[i].ready.notify_all();
    }
}

// Sends no notification: a worker blocked in wait stays there, holding no task, and spinning
// workers see the flag in their loop.
void ThreadPool::pause() { paused_.store(true, std::memory_order_release); }

void ThreadPool::resume() {
    paused_.store(false, std::memory_order_release);
    // Wakes blocked workers so that they test their predicates again.
    wake_all();
}

// Sets both flags, then runs every queued task on the calling thread, newest first. Passes repeat
// until one runs nothing, since the tasks may enqueue more.
void ThreadPool::shutdown() {
    stop_.store(true, std::memory_order_release);
    stop_now_.store(true, std::memory_order_release);
    wake_all();
    for (;;) {
        bool ran = false;
        for (std::size_t i = 0; i < worker_count_; ++i) {
            for (;;) {
                PoolTask t;
                {
                    std::lock_guard<std::mutex> lock(queues_[i].mutex);
                    if (queues_[i].tasks.empty()) break;
                    t = queues_[i].pop_back();
                }
                run_task(t);
                ran = true;
            }
        }
        if (!ran) break;
    }
    // Joining its own thread would fail, so a worker calling shutdown skips itself; joined threads
    // stop being joinable, so a second call joins nothing.
    for (std::thread& t : threads_)
        if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
}

}  // namespace tovalix

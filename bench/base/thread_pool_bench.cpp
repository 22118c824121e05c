// ThreadPool throughput: 10,000 tasks of ~100 us against a sequential loop, and 1,000,000 empty tasks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <chrono>
#include <vector>

#include "base/thread_pool.h"

namespace {

using tovalix::ThreadPool;

// Busy-waits on the steady clock instead of sleeping, so each call keeps a core occupied for about
// 100 us. Ten thousand calls therefore take about one second when run one after another.
void spin_for_100us() {
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Peak resident set of the whole process, which on Linux getrusage reports in KiB. It is a
// high-water mark that never falls, so a growth figure only shows memory beyond the largest peak
// of any earlier benchmark.
long max_rss_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Current resident set in MiB (from /proc/self/statm).
double current_rss_mib() {
    long pages_total = 0, pages_resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // If the file cannot be opened or both fields cannot be read, resident pages stay or
        // become 0, and 0 MiB is reported.
        if (std::fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
        std::fclose(f);
    }
    // Pages times the page size, in MiB. For example, 25600 resident pages of 4096 bytes give 100
    // MiB.
    return static_cast<double>(pages_resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Sequential baseline for BM_Pool100us: each iteration runs the same 10,000 spins on the calling
// thread, about 1 s.
void BM_Sequential100us(benchmark::State& state) {
    for (auto _ : state)
        for (int k = 0; k < 10000; ++k) spin_for_100us();
}

void BM_Pool100us(benchmark::State& state) {
    ThreadPool& pool = ThreadPool::instance();
    // Called before the timed loop, so whatever start-up it does is not part of any iteration.
    pool.ensure_started();
    std::vector<std::future<void>> futures;
    futures.reserve(10000);
    for (auto _ : state) {
        futures.clear();
        for (int k = 0; k < 10000; ++k) futures.push_back(pool.submit(spin_for_100us));
        // Waiting on every future makes each iteration cover both submission and completion of all
        // 10,000 tasks.
        for (auto& f : futures) f.get();
    }
    // Reported next to the time, so the speed-up over the sequential loop can be set against the
    // worker count.
    state.counters["workers"] = static_cast<double>(pool.worker_count());
}

// One million empty tasks, all in flight at once; the resident-set growth is reported.
void BM_PoolMillionEmpty(benchmark::State& state) {
    ThreadPool& pool = ThreadPool::instance();
    pool.ensure_started();
    // Taken before the loop and compared after it, so the growth counts every iteration's million
    // pending futures.
    long before = max_rss_kib();
    for (auto _ : state) {
        std::vector<std::future<void>> futures;
        futures.reserve(1000000);
        for (int k = 0; k < 1000000; ++k) futures.push_back(pool.submit([] {}));
        for (auto& f : futures) f.get();
    }
    state.counters["max_rss_growth_MiB"] = static_cast<double>(max_rss_kib() - before) / 1024.0;
    state.counters["rss_after_MiB"] = current_rss_mib();
    // Read after every future has been waited on.
    state.counters["queued_after"] = static_cast<double>(pool.stats().tasks_queued);
}

// The same million, submitted in windows of 10,000: memory stays flat.
void BM_PoolMillionEmptyWindowed(benchmark::State& state) {
    ThreadPool& pool = ThreadPool::instance();
    pool.ensure_started();
    long before = max_rss_kib();
    std::vector<std::future<void>> futures;
    futures.reserve(10000);
    for (auto _ : state) {
        // 100 windows of 10,000 give the same million tasks, but at most 10,000 futures are alive
        // at once. clear() keeps the reserved capacity, so the vector never regrows.
        for (int w = 0; w < 100; ++w) {
            futures.clear();
            for (int k = 0; k < 10000; ++k) futures.push_back(pool.submit([] {}));
            for (auto& f : futures) f.get();
        }
    }
    state.counters["max_rss_growth_MiB"] = static_cast<double>(max_rss_kib() - before) / 1024.0;
}

// Fixed iteration counts keep runs of about a second short. Real time is used because the work
// runs on pool threads, whose CPU time the main thread's clock would miss.
BENCHMARK(BM_Sequential100us)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Pool100us)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
// Registered before the unwindowed million: the peak-RSS mark only rises, so this order keeps the
// smaller growth from being hidden under the larger peak.
BENCHMARK(BM_PoolMillionEmptyWindowed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PoolMillionEmpty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

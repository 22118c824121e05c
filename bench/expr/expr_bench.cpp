// Benchmarks of the expression graph: interning (creation, lookup, threads) and canonical sums and products.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "expr/builders.h"
#include "expr/context.h"

namespace tovalix {
namespace {

// Bytes of memory in use from malloc, mapped chunks included (arena blocks,
// tables and payloads all come from it).
std::size_t heap_bytes() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// CPU seconds used by the whole process so far (all threads).
double process_cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

// The small nodes of item i: the Symbol x_i, the Integer i, the sum x_i + i,
// the Integer i^2 and the product i^2 * x_i (five nodes for i >= 64).
void build_item(Context& ctx, long i, const std::string& prefix, std::vector<Expr>& keep) {
    Expr s = make_symbol(ctx, prefix + std::to_string(i));
    Expr k = make_integer_node(ctx, mpz_class(i));
    keep.push_back(make_add(ctx, {s, k}));
    keep.push_back(make_mul(ctx, {s, make_pow(ctx, k, make_small_integer(ctx, 2))}));
}

// Creation: items until 1,000,000 nodes exist, in a fresh Context each time.
void BM_InternCreate(benchmark::State& state) {
    const long items = 200000;  // 5 nodes each
    double nodes = 0, bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ctx = std::make_unique<Context>();
        std::vector<Expr> keep;
        keep.reserve(2 * items);
        const std::size_t entries0 = ctx->expr_manager().intern_stats().entries;
        const std::size_t rss0 = heap_bytes() + ctx->expr_manager().arena().mapped_bytes();
        state.ResumeTiming();
        for (long i = 0; i < items; ++i) build_item(*ctx, i, "x_", keep);
        state.PauseTiming();
        nodes = static_cast<double>(ctx->expr_manager().intern_stats().entries - entries0);
        bytes = static_cast<double>(heap_bytes() + ctx->expr_manager().arena().mapped_bytes() - rss0) - static_cast<double>(keep.capacity() * sizeof(Expr));
        keep.clear();
        ctx.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    state.counters["nodes_per_s"] = benchmark::Counter(nodes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes_per_node"] = bytes / nodes;
}
BENCHMARK(BM_InternCreate)->Unit(benchmark::kMillisecond)->Iterations(3);

// Lookup: the same items again, every node already interned.
void BM_InternLookup(benchmark::State& state) {
    const long items = 200000;
    Context ctx;
    std::vector<Expr> keep;
    keep.reserve(2 * items);
    for (long i = 0; i < items; ++i) build_item(ctx, i, "x_", keep);
    const double nodes = static_cast<double>(ctx.expr_manager().intern_stats().entries);
    std::vector<Expr> again;
    again.reserve(2 * items);
    for (auto _ : state) {
        for (long i = 0; i < items; ++i) build_item(ctx, i, "x_", again);
        state.PauseTiming();
        again.clear();
        state.ResumeTiming();
    }
    state.counters["nodes_per_s"] = benchmark::Counter(nodes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InternLookup)->Unit(benchmark::kMillisecond)->Iterations(3);

// Bare interning of distinct Integer nodes, created and then looked up.
void BM_InternIntegersCreate(benchmark::State& state) {
    const long n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto ctx = std::make_unique<Context>();
        std::vector<Expr> keep;
        keep.reserve(static_cast<std::size_t>(n));
        state.ResumeTiming();
        for (long i = 0; i < n; ++i) keep.push_back(make_integer_node(*ctx, mpz_class(1000 + i)));
        state.PauseTiming();
        keep.clear();
        ctx.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_InternIntegersCreate)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InternIntegersLookup(benchmark::State& state) {
    const long n = state.range(0);
    Context ctx;
    std::vector<Expr> keep;
    keep.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) keep.push_back(make_integer_node(ctx, mpz_class(1000 + i)));
    for (auto _ : state) {
        for (long i = 0; i < n; ++i) benchmark::DoNotOptimize(make_integer_node(ctx, mpz_class(1000 + i)));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_InternIntegersLookup)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Repeated interning of a few recent nodes, answered by the per-thread ring.
void BM_InternRingHit(benchmark::State& state) {
    Context ctx;
    std::vector<Expr> keep;
    for (long i = 0; i < 8; ++i) keep.push_back(make_integer_node(ctx, mpz_class(1000 + i)));
    long i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(make_integer_node(ctx, mpz_class(1000 + (i++ & 7))));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InternRingHit);

// 1,000,000 nodes built by one thread, or by T threads each building its own
// share into the same Context.
void BM_InternThreads(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const long items = 200000;  // 1,000,000 nodes
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ctx = std::make_unique<Context>();
        std::vector<std::vector<Expr>> keep(static_cast<std::size_t>(threads));
        for (auto& k : keep) k.reserve(static_cast<std::size_t>(2 * items / threads + 2));
        const double cpu0 = process_cpu_seconds();
        state.ResumeTiming();
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                const std::string prefix = "t" + std::to_string(t) + "_";
                for (long i = t; i < items; i += threads) build_item(*ctx, i, prefix, keep[static_cast<std::size_t>(t)]);
            });
        }
        for (auto& th : pool) th.join();
        state.PauseTiming();
        cpu += process_cpu_seconds() - cpu0;
        keep.clear();
        ctx.reset();
        state.ResumeTiming();
    }
    state.counters["nodes_per_s"] = benchmark::Counter(5.0 * items * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // CPU seconds of all threads per run: equal to the one-thread figure when
    // the threads do not slow each other down.
    state.counters["cpu_s_per_run"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InternThreads)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Canonical sum of n distinct terms c_i * v_i, given in random order.
void BM_CanonicalSum(benchmark::State& state) {
    const long n = state.range(0);
    Context ctx;
    std::vector<Expr> terms;
    for (long i = 0; i < n; ++i)
        terms.push_back(make_mul(ctx, {make_small_integer(ctx, i % 97 + 2), make_symbol(ctx, "v" + std::to_string(i))}));
    std::mt19937_64 rng(7);
    std::shuffle(terms.begin(), terms.end(), rng);
    for (auto _ : state) {
        std::vector<Expr> ops = terms;
        benchmark::DoNotOptimize(make_add(ctx, std::move(ops)));
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CanonicalSum)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

// Canonical product of n factors v_i^k in random order, every base twice so
// that half of the factors combine.
void BM_CanonicalProduct(benchmark::State& state) {
    const long n = state.range(0);
    Context ctx;
    std::vector<Expr> factors;
    for (long i = 0; i < n; ++i)
        factors.push_back(make_pow(ctx, make_symbol(ctx, "v" + std::to_string(i / 2)), make_small_integer(ctx, i % 5 + 1)));
    std::mt19937_64 rng(11);
    std::shuffle(factors.begin(), factors.end(), rng);
    for (auto _ : state) {
        std::vector<Expr> ops = factors;
        benchmark::DoNotOptimize(make_mul(ctx, std::move(ops)));
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CanonicalProduct)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

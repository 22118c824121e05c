// Benchmark of baby-step giant-step modulo the prime 1000000000547 (PARI/GP's
// znlog: 44 ms), the answer checked once outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "groups/discrete_log.h"

namespace tovalix {
namespace {

void BM_DiscreteLogSafePrime(benchmark::State& state) {
    const mpz_class p("1000000000547");
    const auto x = discrete_log_bsgs(2, 5, p);
    if (!x || *x != mpz_class("624340846355")) {
        std::fprintf(stderr, "log_2 5 mod 1000000000547 is 624340846355 (PARI)\n");
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(discrete_log_bsgs(2, 5, p));
}
BENCHMARK(BM_DiscreteLogSafePrime)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

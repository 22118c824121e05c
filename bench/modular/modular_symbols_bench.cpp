// Benchmarks of modular symbols: the trace of T_2 on S_2(Γ0(N)) (PARI/GP's
// mftraceform: 39 ms at N = 389, 7.1 s at N = 5077, dimension 422), each
// checked once against PARI's trace outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "modular/modular_symbols.h"

namespace tovalix {
namespace {

void run(benchmark::State& state, std::uint64_t n, std::uint64_t dimension, long trace) {
    const ModularSymbolsResult r = modular_symbols_weight2_t2(n);
    if (r.dimension != dimension || r.trace != trace) {
        std::fprintf(stderr, "N = %llu: dimension %llu, trace %s\n", static_cast<unsigned long long>(n),
                     static_cast<unsigned long long>(r.dimension), r.trace.get_str().c_str());
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(modular_symbols_weight2_t2(n));
}

void BM_ModularSymbols389(benchmark::State& state) { run(state, 389, 32, -2); }
BENCHMARK(BM_ModularSymbols389)->Unit(benchmark::kMillisecond);

void BM_ModularSymbols5077(benchmark::State& state) { run(state, 5077, 422, -2); }
BENCHMARK(BM_ModularSymbols5077)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

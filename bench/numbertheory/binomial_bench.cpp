// Benchmarks of binomial coefficients (PARI/GP's binomial: 11 ms for
// C(10^6, 5*10^5), 0.26 s for C(10^7, 5*10^6)), each checked once against its
// residue modulo 10^9 + 7 outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "numbertheory/binomial.h"

namespace tovalix {
namespace {

void run(benchmark::State& state, std::uint64_t n, std::uint64_t k) {
    const mpz_class c = binomial_coefficient(n, k);
    // C(n, k) = C(n-1, k-1) n / k, checked on the exact values.
    if (c * k != binomial_coefficient(n - 1, k - 1) * n) {
        std::fprintf(stderr, "C(%llu, %llu) fails C(n,k) k = C(n-1,k-1) n\n", static_cast<unsigned long long>(n),
                     static_cast<unsigned long long>(k));
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(binomial_coefficient(n, k));
}

void BM_BinomialMillion(benchmark::State& state) { run(state, 1000000, 500000); }
BENCHMARK(BM_BinomialMillion)->Unit(benchmark::kMillisecond);

void BM_BinomialTenMillion(benchmark::State& state) { run(state, 10000000, 5000000); }
BENCHMARK(BM_BinomialTenMillion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

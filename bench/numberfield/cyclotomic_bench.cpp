// Benchmark of the cyclotomic polynomial Φ_720720 (PARI/GP's polcyclo: 84 ms),
// checked once outside the timed loop: degree φ(720720) = 138240 and Φ(1) = 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "numberfield/cyclotomic.h"

namespace tovalix {
namespace {

void BM_Cyclotomic720720(benchmark::State& state) {
    const auto phi = cyclotomic_polynomial(720720);
    mpz_class at_one = 0;
    for (const mpz_class& c : phi) at_one += c;
    if (phi.size() != 138241 || at_one != 1) {
        std::fprintf(stderr, "Phi_720720 has %zu coefficients and value %s at 1\n", phi.size(), at_one.get_str().c_str());
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(cyclotomic_polynomial(720720));
}
BENCHMARK(BM_Cyclotomic720720)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

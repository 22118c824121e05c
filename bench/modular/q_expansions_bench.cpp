// Benchmarks of level-one q-expansions and of X0(N) (PARI/GP: 12.8 ms for
// τ(1 … 10^4) as q·η(q)^24; under 10 ms expected for the invariants of X0(N)
// at a 19-digit N), each answer checked once outside the timed loop.
#include <benchmark/benchmark.h>


#include "bench/bench_check.h"
#include "modular/modular_curve.h"
#include "modular/q_expansions.h"

namespace tovalix {
namespace {

void BM_TauSeries(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const auto tau = ramanujan_tau_series_uncached(n);
    // τ(p²) = τ(p)² - p^11 at p = 97, and τ(10^4) = τ(16)·τ(625).
    mpz_class p11;
    mpz_ui_pow_ui(p11.get_mpz_t(), 97, 11);
    bench_check(tau[97 * 97 - 1] == tau[96] * tau[96] - p11, "tau(97^2)");
    if (n >= 10000) bench_check(tau[9999] == tau[15] * tau[624], "tau(10^4)");
    for (auto _ : state) benchmark::DoNotOptimize(ramanujan_tau_series_uncached(n));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TauSeries)->RangeMultiplier(10)->Range(10000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_EisensteinE4(benchmark::State& state) {
    const auto e4 = eisenstein_e4_coefficients(100000);
    bench_check(e4[2] == 2160, "E4");
    for (auto _ : state) benchmark::DoNotOptimize(eisenstein_e4_coefficients(100000));
}
BENCHMARK(BM_EisensteinE4)->Unit(benchmark::kMillisecond);

void BM_X0InvariantsNineteenDigits(benchmark::State& state) {
    // 2^63 - 25 = 3·7²·73·… has several prime factors; the genus is checked
    // against 12g = 12 + μ - 3e2 - 4e3 - 6c.
    const mpz_class n("9223372036854775783");
    const mpz_class m = n * 6;
    const X0GenusData g = x0_genus_invariants(m);
    bench_check(12 * g.genus == 12 + g.index - 3 * g.e2 - 4 * g.e3 - 6 * g.cusps, "genus");
    for (auto _ : state) benchmark::DoNotOptimize(x0_genus_invariants(m));
}
BENCHMARK(BM_X0InvariantsNineteenDigits)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

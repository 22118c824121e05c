// Benchmarks of ζ and of the partition function (PARI/GP: ζ(3) to 1000 digits
// 5 ms, ζ(1/2) 56 ms; numbpart(10^5) 0.5 ms), checked once outside the timed loop.
#include <benchmark/benchmark.h>


#include "bench/bench_check.h"
#include "numbertheory/l_values.h"
#include "numbertheory/partitions.h"

namespace tovalix {
namespace {

constexpr std::size_t kThousandDigits = 3322;

void BM_ZetaThree(benchmark::State& state) {
    bench_check(riemann_zeta_value(Rational(3), kThousandDigits).to_string(20) == "1.2020569031595942854", "zeta(3)");
    for (auto _ : state) benchmark::DoNotOptimize(riemann_zeta_value(Rational(3), kThousandDigits));
}
BENCHMARK(BM_ZetaThree)->Unit(benchmark::kMillisecond);

void BM_ZetaHalf(benchmark::State& state) {
    bench_check(riemann_zeta_value(Rational(1, 2), kThousandDigits).to_string(20) == "-1.4603545088095868129", "zeta(1/2)");
    for (auto _ : state) benchmark::DoNotOptimize(riemann_zeta_value(Rational(1, 2), kThousandDigits));
}
BENCHMARK(BM_ZetaHalf)->Unit(benchmark::kMillisecond);

void BM_PartitionHundredThousand(benchmark::State& state) {
    // The last ten digits of p(10^5), from PARI/GP.
    bench_check(partition_number(100000) % 10000000000 == mpz_class("9421098519"), "p(10^5)");
    for (auto _ : state) benchmark::DoNotOptimize(partition_number(100000));
}
BENCHMARK(BM_PartitionHundredThousand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

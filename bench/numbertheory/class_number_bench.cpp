// Class numbers of imaginary quadratic orders (PARI/GP: qfbclassno(-(4 10^8 + 3))
// 0.05 ms) by the sieve over the leading coefficients, by listing the reduced forms and
// by the class-number formula, each answer checked once outside the timed loop.
#include <benchmark/benchmark.h>


#include "bench/bench_check.h"
#include "numbertheory/quadratic_forms.h"
#include "numbertheory/quadratic_l_values.h"

namespace tovalix {
namespace {

const mpz_class kD(-400000003L);  // h = 3172 (PARI/GP)

void BM_ClassNumber(benchmark::State& state) {
    bench_check(imaginary_class_number(kD) == 3172, "h(-(4 10^8 + 3))");
    for (auto _ : state) benchmark::DoNotOptimize(imaginary_class_number(kD));
}
BENCHMARK(BM_ClassNumber)->Unit(benchmark::kMicrosecond);

void BM_ClassNumberByCounting(benchmark::State& state) {
    bench_check(imaginary_class_number_by_counting(kD) == 3172, "h(-(4 10^8 + 3)) by counting");
    for (auto _ : state) benchmark::DoNotOptimize(imaginary_class_number_by_counting(kD));
}
BENCHMARK(BM_ClassNumberByCounting)->Unit(benchmark::kMicrosecond);

void BM_AnalyticClassNumber(benchmark::State& state) {
    bench_check(analytic_class_number(kD) == 3172, "analytic h(-(4 10^8 + 3))");
    for (auto _ : state) benchmark::DoNotOptimize(analytic_class_number(kD));
}
BENCHMARK(BM_AnalyticClassNumber)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// Timings of 2-power isogeny classes (PARI/GP's ellisomat(E, 2) for
// comparison) and of whole classes (ellisomat(E)), each class checked once
// for its size before it is timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "elliptic/isogeny.h"

namespace tovalix {
namespace {

struct ClassCase {
    const char* label;
    long a2, a4, a6;
    std::size_t size;  // ellisomat(E, 2)
    std::size_t whole;  // ellisomat(E)
};

// Short or square-completed models: 15a1 (-27 c4, -54 c6), 11a1, 32a1, 36a1.
constexpr ClassCase kClasses[] = {
    {"15a1", 0, -12987, -263466, 8, 8},
    {"11a1", -4, -160, -1264, 1, 3},
    {"32a1", 0, 4, 0, 4, 4},
    {"36a1", 0, 0, 1, 2, 4},
};

void BM_IsogenyClass(benchmark::State& state) {
    const ClassCase& c = kClasses[state.range(0)];
    const CurveCoefficients3 curve = {mpz_class(c.a2), mpz_class(c.a4), mpz_class(c.a6)};
    if (elliptic_isogeny_class_2power(curve).size() != c.size) {
        std::cerr << "isogeny_bench: wrong class size for " << c.label << "\n";
        std::abort();
    }
    state.SetLabel(c.label);
    for (auto _ : state) benchmark::DoNotOptimize(elliptic_isogeny_class_2power(curve));
}
BENCHMARK(BM_IsogenyClass)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_IsogenyClassAllDegrees(benchmark::State& state) {
    const ClassCase& c = kClasses[state.range(0)];
    const CurveCoefficients3 curve = {mpz_class(c.a2), mpz_class(c.a4), mpz_class(c.a6)};
    if (elliptic_isogeny_class(curve).curves.size() != c.whole) {
        std::cerr << "isogeny_bench: wrong whole class size for " << c.label << "\n";
        std::abort();
    }
    state.SetLabel(c.label);
    for (auto _ : state) benchmark::DoNotOptimize(elliptic_isogeny_class(curve));
}
BENCHMARK(BM_IsogenyClassAllDegrees)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// Timings of the Mordell-Weil verification (PARI/GP's ellrank for
// comparison): each curve's generator count and regulator are checked once
// against PARI's before it is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "elliptic/mordell_weil.h"

namespace tovalix {
namespace {

struct MordellWeilCase {
    const char* label;
    long a1, a2, a3, a4, a6;
    std::size_t rank;
    double regulator;  // matdet(ellheightmatrix(E, ellsaturation(E, ellrank(E)[4], 100)))
};

constexpr MordellWeilCase kCurves[] = {
    {"5077a1", 0, 0, 1, -7, 6, 3, 0.41714355875838396982},
    {"389a1", 0, 1, 1, -2, 0, 2, 0.15246017794314375162},
    {"37a1", 0, 0, 1, -1, 0, 1, 0.05111140823996884024},
};

void BM_MordellWeilVerification(benchmark::State& state) {
    const MordellWeilCase& c = kCurves[state.range(0)];
    const WeierstrassCurve e{Rational(c.a1), Rational(c.a2), Rational(c.a3), Rational(c.a4), Rational(c.a6)};
    const MordellWeilVerification v = verify_mordell_weil_rank(e, kMordellWeilSearchBound);
    if (v.generators.size() != c.rank || std::fabs(v.regulator - c.regulator) > 1e-12) {
        std::cerr << "mordell_weil_bench: wrong generators for " << c.label << "\n";
        std::abort();
    }
    state.SetLabel(c.label);
    for (auto _ : state) benchmark::DoNotOptimize(verify_mordell_weil_rank(e, kMordellWeilSearchBound));
}
BENCHMARK(BM_MordellWeilVerification)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// GaloisGroup of quintics and sextics, one of each kind the code names, each
// answer checked once before timing. PARI/GP 2.15's polgalois on this
// machine: 0.08 ms (x^5 - 2) to 2.1 ms (x^5 - 5x + 12) for the quintics,
// 1.1 to 4.7 ms for the sextics.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "numberfield/galois_group.h"
#include "tests/numberfield/field_test_util.h"

namespace tovalix {
namespace {

using testing_nf::upoly;

void galois_group(benchmark::State& state, std::vector<Rational> c, const char* expected) {
    const Poly<Rational> f = upoly(c);
    if (std::strcmp(galois_group_name(galois_group_id(f)), expected) != 0) {
        std::cerr << "wrong answer: " << f.to_string() << " is not " << expected << "\n";
        std::exit(1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(galois_group_id(f));
}

BENCHMARK_CAPTURE(galois_group, x5_x_1_S5, std::vector<Rational>{-1, -1, 0, 0, 0, 1}, "S5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(galois_group, x5_2_F20, std::vector<Rational>{-2, 0, 0, 0, 0, 1}, "F20")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(galois_group, x5_20x_16_A5, std::vector<Rational>{16, 20, 0, 0, 0, 1}, "A5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(galois_group, x5_5x_12_D5, std::vector<Rational>{12, -5, 0, 0, 0, 1}, "D5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(galois_group, cyclotomic11_C5, std::vector<Rational>{1, 3, -3, -4, 1, 1}, "C5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(galois_group, x5_15x_12_F20, std::vector<Rational>{12, 15, 0, 0, 0, 1}, "F20")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(galois_group, x6_x_1_S6, std::vector<Rational>{1, 1, 0, 0, 0, 0, 1}, "S6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(galois_group, x6_24x_20_A6, std::vector<Rational>{-20, 24, 0, 0, 0, 0, 1}, "A6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(galois_group, cyclotomic7_Unknown, std::vector<Rational>{1, 1, 1, 1, 1, 1, 1}, "Unknown")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

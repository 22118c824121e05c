// Benchmarks of the simple Lie algebras and the classical group orders:
// E8's adjoint module (GAP's DominantCharacter: 39 ms, with all 241 weights
// listed here) and its 3875-dimensional one (GAP 13 ms), Weyl's dimension of
// the adjoint module (GAP 6 ms), the examples of the weights and orders
// (each under 10 ms), and the exact large Weyl orders.  Every answer is
// checked once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_check.h"
#include "groups/classical_orders.h"
#include "groups/lie_weights.h"
#include "groups/root_systems.h"

namespace tovalix {
namespace {

// Our node 6 of E8 is the adjoint module's, node 0 the 3875-dimensional one's.
const std::vector<long long> kE8Adjoint{0, 0, 0, 0, 0, 0, 1, 0};
const std::vector<long long> kE8Node0{1, 0, 0, 0, 0, 0, 0, 0};

void BM_E8AdjointWeights(benchmark::State& state) {
    const LieWeightMultiplicitiesResult r = lie_weight_multiplicities("E8", kE8Adjoint);
    bench_check(r.dimension == 248 && r.weights.size() == 241, "E8 adjoint: 241 weights, dimension 248");
    for (auto _ : state) benchmark::DoNotOptimize(lie_weight_multiplicities("E8", kE8Adjoint));
}
BENCHMARK(BM_E8AdjointWeights)->Unit(benchmark::kMillisecond);

void BM_E8Weights3875(benchmark::State& state) {
    const LieWeightMultiplicitiesResult r = lie_weight_multiplicities("E8", kE8Node0);
    bench_check(r.dimension == 3875, "E8 node 0: dimension 3875");
    for (auto _ : state) benchmark::DoNotOptimize(lie_weight_multiplicities("E8", kE8Node0));
}
BENCHMARK(BM_E8Weights3875)->Unit(benchmark::kMillisecond);

void BM_E8AdjointDimension(benchmark::State& state) {
    bench_check(lie_representation_dimension("E8", kE8Adjoint) == "248", "E8 adjoint dimension 248");
    for (auto _ : state) benchmark::DoNotOptimize(lie_representation_dimension("E8", kE8Adjoint));
}
BENCHMARK(BM_E8AdjointDimension)->Unit(benchmark::kMicrosecond);

struct Example {
    const char* type;
    std::vector<long long> labels;
    long long dimension;
};

const std::vector<Example> kExamples{
    {"A1", {1}, 2},           {"A2", {1, 1}, 8},       {"G2", {0, 1}, 7},           {"G2", {1, 0}, 14},
    {"B3", {0, 0, 1}, 8},     {"C3", {0, 0, 1}, 14},   {"D4", {0, 1, 0, 0}, 28},    {"A1", {30}, 31},
    {"F4", {0, 1, 0, 0}, 1274}, {"E6", {0, 0, 1, 0, 0, 0}, 2925}, {"E7", {0, 0, 1, 0, 0, 0, 0}, 365750},
};

// The weights of each example in turn (the state's range picks one).
void BM_ExampleWeights(benchmark::State& state) {
    const Example& e = kExamples[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(e.type);
    bench_check(lie_weight_multiplicities(e.type, e.labels).dimension == e.dimension, e.type);
    for (auto _ : state) benchmark::DoNotOptimize(lie_weight_multiplicities(e.type, e.labels));
}
BENCHMARK(BM_ExampleWeights)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

// Weyl's dimension of the largest E8 example, 6899079264.
void BM_E8Node2Dimension(benchmark::State& state) {
    const std::vector<long long> labels{0, 0, 1, 0, 0, 0, 0, 0};
    bench_check(lie_representation_dimension("E8", labels) == "6899079264", "E8 node 2 dimension");
    for (auto _ : state) benchmark::DoNotOptimize(lie_representation_dimension("E8", labels));
}
BENCHMARK(BM_E8Node2Dimension)->Unit(benchmark::kMicrosecond);

void BM_WeylOrderA1000(benchmark::State& state) {
    bench_check(weyl_group_order("A1000").get_str().size() == 2571, "1001! has 2571 digits");
    for (auto _ : state) benchmark::DoNotOptimize(weyl_group_order("A1000"));
}
BENCHMARK(BM_WeylOrderA1000)->Unit(benchmark::kMicrosecond);

void BM_RootSystemE8(benchmark::State& state) {
    bench_check(lie_root_system("E8").roots.size() == 240, "E8 has 240 roots");
    for (auto _ : state) benchmark::DoNotOptimize(lie_root_system("E8"));
}
BENCHMARK(BM_RootSystemE8)->Unit(benchmark::kMicrosecond);

void BM_ClassicalOrders(benchmark::State& state) {
    bench_check(symplectic_order(2, 3) == 51840 && unitary_order(3, 2) == 648 && orthogonal_order(5, 3) == 103680,
            "Sp(4,3), GU(3,2), GO(5,3)");
    bench_check(general_linear_order(10, 7).get_str().size() == 85, "|GL(10, 7)| has 85 digits");
    for (auto _ : state) {
        benchmark::DoNotOptimize(symplectic_order(2, 3));
        benchmark::DoNotOptimize(general_linear_order(10, 7));
    }
}
BENCHMARK(BM_ClassicalOrders)->Unit(benchmark::kMicrosecond);

// The largest orders the bound admits: |Sp(2m, 2)| for m = 2896 has about 2^24 bits.
void BM_SymplecticOrderNearTheBound(benchmark::State& state) {
    bench_check(mpz_sizeinbase(symplectic_order(2000, 2).get_mpz_t(), 2) > 8000000, "|Sp(4000, 2)| has over 8e6 bits");
    for (auto _ : state) benchmark::DoNotOptimize(symplectic_order(2000, 2));
}
BENCHMARK(BM_SymplecticOrderNearTheBound)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

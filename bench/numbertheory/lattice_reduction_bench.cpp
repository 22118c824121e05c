// Benchmarks of exact LLL reduction: knapsack lattices (rows e_i followed by a
// random integer of the given size, seed 2026), of dimension 10 to 40 with
// 100-bit weights, delta = 0.99. The reduced basis is checked once, outside
// the timed loop: every row in the lattice test of the knapsack (the weights
// combine to the last entry) and the first row no longer than the first input row.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "numbertheory/lattice_reduction.h"

namespace tovalix {
namespace {

std::vector<IntegerRow> knapsack(std::size_t n, unsigned bits) {
    gmp_randclass random(gmp_randinit_mt);
    random.seed(2026);
    std::vector<IntegerRow> rows(n, IntegerRow(n + 1, 0));
    for (std::size_t i = 0; i < n; ++i) {
        rows[i][i] = 1;
        rows[i][n] = random.get_z_bits(bits);
    }
    return rows;
}

void BM_KnapsackLLL(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::vector<IntegerRow> input = knapsack(n, 100);
    {
        std::vector<IntegerRow> rows = input;
        const LatticeReductionStats stats = lll_reduce_rows(rows, nullptr, 990000, std::numeric_limits<uint64_t>::max());
        for (const IntegerRow& row : rows) {
            mpz_class s = 0;
            for (std::size_t i = 0; i < n; ++i) s += row[i] * input[i][n];
            if (s != row[n] || !stats.complete) std::abort();
        }
        mpz_class first = 0, shortest = 0;
        for (const auto& x : input[0]) first += x * x;
        for (const auto& x : rows[0]) shortest += x * x;
        if (shortest > first) std::abort();
    }
    for (auto _ : state) {
        std::vector<IntegerRow> rows = input;
        benchmark::DoNotOptimize(lll_reduce_rows(rows, nullptr, 990000, std::numeric_limits<uint64_t>::max()));
    }
    state.SetComplexityN(static_cast<int64_t>(n));
}
BENCHMARK(BM_KnapsackLLL)->RangeMultiplier(2)->Range(10, 40)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// Factoring square-free polynomials over small prime fields: Berlekamp's
// method against the distinct-degree and equal-degree splitting, on products of
// many small factors (distinct linear and quadratic factors) and on random
// polynomials of the same degree (few, large factors). Seed 2026. Both answers
// are compared once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "poly/factor_gfp.h"

namespace tovalix {
namespace {

using gfp::Coeffs;

// Degree about n: many small factors (kind 0) or a random polynomial (kind 1), made square-free.
Coeffs input(const ModularRing& F, int n, int kind) {
    std::mt19937_64 gen(2026);
    Coeffs f{1};
    if (kind == 0) {
        // Over tiny fields the coprime small factors run out: stop after a bounded search.
        for (int tries = 0; gfp::degree(f) < n && tries < 100 * n; ++tries) {
            Coeffs g(2 + gen() % 2);
            for (auto& c : g) c = F.reduce_word(gen());
            g.back() = 1;
            if (gfp::degree(gfp::gcd(F, f, g)) == 0) f = gfp::mul(F, f, g);
        }
    } else {
        f.assign(static_cast<std::size_t>(n) + 1, 0);
        for (auto& c : f) c = F.reduce_word(gen());
        f.back() = 1;
    }
    return gfp::square_free(F, f).front().first;
}

void run(benchmark::State& state, bool berlekamp) {
    const ModularRing F(state.range(0));
    const Coeffs f = input(F, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (gfp::factor_square_free_berlekamp(F, f) != gfp::factor_square_free_equal_degree(F, f)) {
        std::fprintf(stderr, "the two methods disagree\n");
        std::abort();
    }
    for (auto _ : state) {
        if (berlekamp) {
            benchmark::DoNotOptimize(gfp::factor_square_free_berlekamp(F, f));
        } else {
            benchmark::DoNotOptimize(gfp::factor_square_free_equal_degree(F, f));
        }
    }
}

void BM_Berlekamp(benchmark::State& state) { run(state, true); }
void BM_EqualDegree(benchmark::State& state) { run(state, false); }

// Arguments: p, degree, kind (0 many small factors, 1 random).
void arguments(benchmark::internal::Benchmark* b) {
    for (long p : {2L, 3L, 5L, 7L, 13L, 31L, 53L, 97L})
        for (long n : {8L, 16L, 24L, 32L, 48L, 64L})
            for (long kind : {0L, 1L}) b->Args({p, n, kind});
}
BENCHMARK(BM_Berlekamp)->Apply(arguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqualDegree)->Apply(arguments)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// Radicals, minimal primes and primary decompositions of the classic cases:
// cyclic-5 (20 minimal primes, radical of degree 70), cyclic-4 (8 primary
// components) and J = (xyz - w^3, x^2 y - z^2 w, (x - w)^2 (y + z)) (6
// minimal primes, 8 primary components).  Each answer is checked once,
// outside the timed loop: the component counts, every prime containing the
// ideal.  BM_*_Verification times the check that the components intersect
// back to the ideal alone, for the share of verification in the whole.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "algebra/ideals/decomposition.h"
#include "algebra/ideals/elimination.h"
#include "../../../tests/algebra/groebner_test_util.h"

namespace {

using namespace tovalix;

Ideal cyclic(std::size_t n) {
    std::vector<std::string> vars;
    const auto eqs = testing_gb::cyclic(n, vars);
    return testing_gb::Ps(eqs, vars, DegRevLex);
}

Ideal ideal_j() {
    return testing_gb::Ps({"x*y*z - w^3", "x^2*y - z^2*w", "(x - w)^2*(y + z)"}, {"x", "y", "z", "w"}, DegRevLex);
}

bool all_contain(const std::vector<Ideal>& primes, const Ideal& I) {
    for (const Ideal& P : primes) {
        if (!ideal_contains(P, I)) return false;
    }
    return true;
}

void BM_Cyclic5_MinimalPrimes(benchmark::State& state) {
    const Ideal I = cyclic(5);
    const auto primes = minimal_primes(I);
    if (primes.size() != 20 || !all_contain(primes, I)) state.SkipWithError("wrong minimal primes");
    for (auto _ : state) benchmark::DoNotOptimize(minimal_primes(I));
}

void BM_Cyclic5_Radical(benchmark::State& state) {
    const Ideal I = cyclic(5);
    const Ideal R = ideal_radical(I);
    if (!ideals_equal(R, I)) state.SkipWithError("cyclic-5 is radical");
    for (auto _ : state) benchmark::DoNotOptimize(ideal_radical(I));
}

void BM_J_MinimalPrimes(benchmark::State& state) {
    const Ideal I = ideal_j();
    const auto primes = minimal_primes(I);
    if (primes.size() != 6 || !all_contain(primes, I)) state.SkipWithError("wrong minimal primes");
    for (auto _ : state) benchmark::DoNotOptimize(minimal_primes(I));
}

void BM_J_PrimaryDecomposition(benchmark::State& state) {
    const Ideal I = ideal_j();
    if (primary_decomposition(I).size() != 8) state.SkipWithError("wrong component count");
    for (auto _ : state) benchmark::DoNotOptimize(primary_decomposition(I));
}

void BM_J_Verification(benchmark::State& state) {
    const Ideal I = ideal_j();
    std::vector<Ideal> qs;
    for (const PrimaryComponent& c : primary_decomposition(I)) qs.push_back(c.primary);
    for (auto _ : state) benchmark::DoNotOptimize(ideal_contains(ideal_basis(I), ideal_intersection_all(qs)));
}

void BM_Cyclic4_PrimaryDecomposition(benchmark::State& state) {
    const Ideal I = cyclic(4);
    if (primary_decomposition(I).size() != 8) state.SkipWithError("wrong component count");
    for (auto _ : state) benchmark::DoNotOptimize(primary_decomposition(I));
}

void BM_Cyclic4_Verification(benchmark::State& state) {
    const Ideal I = cyclic(4);
    std::vector<Ideal> qs;
    for (const PrimaryComponent& c : primary_decomposition(I)) qs.push_back(c.primary);
    for (auto _ : state) benchmark::DoNotOptimize(ideal_contains(ideal_basis(I), ideal_intersection_all(qs)));
}

BENCHMARK(BM_Cyclic5_MinimalPrimes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cyclic5_Radical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_J_MinimalPrimes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_J_PrimaryDecomposition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_J_Verification)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cyclic4_PrimaryDecomposition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cyclic4_Verification)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

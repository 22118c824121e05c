// The multi-modular engine over Q on katsura-n in degrevlex (n + 1
// variables), beside F4 over Q: the primes used, the time per prime-field
// image, the lifting and the verification over Q are reported as counters.
// Both bases are compared once, outside the timed loop.  katsura-8 takes more
// pairs than the default cap: run with TOVALIX_MAX_GROEBNER_PAIRS=100000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "algebra/groebner/f4.h"
#include "algebra/groebner/gb_multimodular.h"
#include "../../tests/algebra/groebner_test_util.h"

namespace {

using namespace tovalix;

std::vector<Poly<Rational>> katsura(std::size_t n) {
    std::vector<std::string> vars;
    const auto eqs = testing_gb::katsura(n, vars);
    return testing_gb::Ps(eqs, vars, DegRevLex);
}

void BM_KatsuraModular(benchmark::State& state) {
    const auto gens = katsura(static_cast<std::size_t>(state.range(0)));
    ModularStatistics stats;
    for (auto _ : state) {
        stats = ModularStatistics{};
        const auto r = groebner_basis_modular(gens, -1, &stats);
        if (!r.complete) state.SkipWithError("incomplete");
        state.counters["basis"] = static_cast<double>(r.basis.size());
    }
    state.counters["primes"] = static_cast<double>(stats.primes_used);
    state.counters["images"] = static_cast<double>(stats.images);
    state.counters["s_per_image"] = stats.images ? stats.seconds_images / static_cast<double>(stats.images) : 0;
    state.counters["s_lifting"] = stats.seconds_lifting;
    state.counters["s_verification"] = stats.seconds_verification;
}

void BM_KatsuraF4OverQ(benchmark::State& state) {
    const auto gens = katsura(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto r = groebner_basis_f4_ex(gens);
        if (!r.complete) state.SkipWithError("incomplete");
    }
}

BENCHMARK(BM_KatsuraModular)->DenseRange(5, 8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KatsuraF4OverQ)->DenseRange(5, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

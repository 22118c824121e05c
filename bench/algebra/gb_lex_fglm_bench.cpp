// Lex bases over Q by change of order (F4 in degrevlex over Q, FGLM modulo
// word primes, lifting and the exact check): cyclic-5 and -6, katsura-5 and
// -6.  Each basis is checked once, outside the timed loop, against the lex
// basis modulo 32003 computed independently from the generators (the reduced
// basis modulo a good prime is the image of the rational one).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "algebra/groebner/gb_modp.h"
#include "algebra/groebner/gb_multimodular.h"
#include "../../tests/algebra/groebner_test_util.h"
#include "bench/algebra/gb_image_check.h"

namespace {

using namespace tovalix;

std::vector<Poly<Rational>> lex_system(const std::string& kind, std::size_t n) {
    std::vector<std::string> vars;
    const auto eqs = kind == "cyclic" ? testing_gb::cyclic(n, vars) : testing_gb::katsura(n, vars);
    return testing_gb::Ps(eqs, vars, Lex);
}

void run(benchmark::State& state, const std::string& kind, std::size_t n) {
    const auto gens = lex_system(kind, n);
    ModularStatistics stats;
    const auto r = groebner_basis_lex_fglm(gens, &stats);
    if (!r.complete || !basis_image_agrees(r.basis, gens)) {
        state.SkipWithError("wrong basis");
        return;
    }
    state.counters["basis"] = static_cast<double>(r.basis.size());
    state.counters["primes"] = static_cast<double>(stats.primes_used);
    state.counters["s_degree_order"] = stats.seconds_degree_order;
    state.counters["s_images"] = stats.seconds_images;
    state.counters["s_check"] = stats.seconds_verification;
    for (auto _ : state) benchmark::DoNotOptimize(groebner_basis_lex_fglm(gens));
}

void BM_LexFglmCyclic5(benchmark::State& s) { run(s, "cyclic", 5); }
void BM_LexFglmCyclic6(benchmark::State& s) { run(s, "cyclic", 6); }
void BM_LexFglmKatsura5(benchmark::State& s) { run(s, "katsura", 5); }
void BM_LexFglmKatsura6(benchmark::State& s) { run(s, "katsura", 6); }

BENCHMARK(BM_LexFglmCyclic5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexFglmCyclic6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexFglmKatsura5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexFglmKatsura6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

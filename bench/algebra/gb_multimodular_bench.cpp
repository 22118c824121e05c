// Degrevlex bases over Q of katsura-n (n + 1 variables) and cyclic-n: the
// multi-modular engine beside F4 and F5 over Q and the dispatcher's choice.
// For the modular engine the primes used, the time per prime-field image,
// the lifting and the checks over Q are reported as counters.  Every basis
// is compared once with the one modulo 32003 computed independently from the
// generators (the reduced basis modulo a good prime is the image of the
// rational one), outside the timed loop.  katsura-8 and cyclic-7 take more
// pairs than the default cap: run with TOVALIX_MAX_GROEBNER_PAIRS=100000.
// The figures behind the dispatcher's choice for degree orders come from here.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "algebra/groebner/f4.h"
#include "algebra/groebner/f5.h"
#include "algebra/groebner/gb_modp.h"
#include "algebra/groebner/gb_multimodular.h"
#include "algebra/groebner/groebner_basis.h"
#include "../../tests/algebra/groebner_test_util.h"
#include "bench/algebra/gb_image_check.h"

namespace {

using namespace tovalix;
using Gens = std::vector<Poly<Rational>>;

Gens degrevlex_system(const std::string& kind, std::size_t n) {
    std::vector<std::string> vars;
    const auto eqs = kind == "cyclic" ? testing_gb::cyclic(n, vars) : testing_gb::katsura(n, vars);
    return testing_gb::Ps(eqs, vars, DegRevLex);
}

void run(benchmark::State& state, const std::string& kind, const std::string& engine) {
    const Gens gens = degrevlex_system(kind, static_cast<std::size_t>(state.range(0)));
    ModularStatistics stats;
    const std::function<Gens()> f = [&]() -> Gens {
        if (engine == "modular") {
            stats = ModularStatistics{};
            auto r = groebner_basis_modular(gens, -1, &stats);
            return r.complete ? r.basis : Gens{};
        }
        if (engine == "f4") {
            auto r = groebner_basis_f4_ex(gens);
            return r.complete ? r.basis : Gens{};
        }
        if (engine == "f5") {
            auto r = groebner_basis_f5(gens);
            return r.complete ? r.basis : Gens{};
        }
        return groebner_basis_dispatch(gens, -1);
    };
    Gens basis;
    for (auto _ : state) basis = f();
    if (basis.empty() || !basis_image_agrees(basis, gens)) {
        state.SkipWithError("incomplete or wrong basis");
        return;
    }
    state.counters["basis"] = static_cast<double>(basis.size());
    if (engine == "modular") {
        state.counters["primes"] = static_cast<double>(stats.primes_used);
        state.counters["images"] = static_cast<double>(stats.images);
        state.counters["s_per_image"] = stats.images ? stats.seconds_images / static_cast<double>(stats.images) : 0;
        state.counters["s_lifting"] = stats.seconds_lifting;
        state.counters["s_check"] = stats.seconds_verification;
    }
}

void BM_KatsuraModular(benchmark::State& s) { run(s, "katsura", "modular"); }
void BM_KatsuraF4OverQ(benchmark::State& s) { run(s, "katsura", "f4"); }
void BM_KatsuraF5(benchmark::State& s) { run(s, "katsura", "f5"); }
void BM_KatsuraDispatch(benchmark::State& s) { run(s, "katsura", "dispatch"); }
void BM_CyclicModular(benchmark::State& s) { run(s, "cyclic", "modular"); }
void BM_CyclicF4OverQ(benchmark::State& s) { run(s, "cyclic", "f4"); }
void BM_CyclicF5(benchmark::State& s) { run(s, "cyclic", "f5"); }
void BM_CyclicDispatch(benchmark::State& s) { run(s, "cyclic", "dispatch"); }

BENCHMARK(BM_KatsuraModular)->DenseRange(4, 8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KatsuraF4OverQ)->DenseRange(4, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KatsuraF5)->DenseRange(4, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KatsuraDispatch)->DenseRange(4, 8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CyclicModular)->DenseRange(4, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CyclicF4OverQ)->DenseRange(4, 6)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CyclicF5)->DenseRange(4, 7)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CyclicDispatch)->DenseRange(4, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

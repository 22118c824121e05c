// Coverage and speed of rational-function integration over random integrands whose
// denominators split into linear and quadratic factors; every answer is checked.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/text/parser.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrate_basic.h"
#include "tests/integrate/random_rational_functions.h"

namespace {

using namespace tovalix;

constexpr unsigned kSeed = 2026;
constexpr std::size_t kSamples = 200;

// One pass over the samples, outside the timed loop: how many integrate and
// how many of those answers pass the antiderivative check.
void report_coverage() {
    Context ctx;
    const auto samples = test_support::random_rational_functions(kSeed, kSamples);
    std::size_t solved = 0, checked = 0, large = 0, large_solved = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& s : samples) {
        const Expr f = parse_expression(ctx, s.text);
        const BasicIntegrationResult r = integrate_basic(ctx, f, "x");
        const bool big = s.denominator_degree >= 5;
        large += big;
        if (!r.ok) {
            std::printf("not integrated: %s (%s)\n", s.text.c_str(), r.method.c_str());
            continue;
        }
        ++solved;
        large_solved += big;
        if (is_antiderivative(ctx, r.value, f, "x"))
            ++checked;
        else
            std::printf("check failed: %s\n", s.text.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("coverage (seed %u): %zu of %zu integrated (%zu of %zu with degree 5 to 8), %zu checked; "
                "%.1f integrals/s including the checks\n",
                kSeed, solved, samples.size(), large_solved, large, checked, samples.size() / seconds);
}

void BM_IntegrateRandomRational(benchmark::State& state) {
    const auto samples = test_support::random_rational_functions(kSeed, kSamples);
    for (auto _ : state) {
        // A fresh Context each round, so no cache of an earlier round answers.
        Context round;
        for (const auto& s : samples) {
            const Expr f = parse_expression(round, s.text);
            benchmark::DoNotOptimize(integrate_basic(round, f, "x"));
        }
    }
    state.counters["integrals/s"] =
        benchmark::Counter(static_cast<double>(samples.size() * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntegrateRandomRational)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    report_coverage();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

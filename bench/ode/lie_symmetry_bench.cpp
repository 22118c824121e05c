// Benchmark of the point-symmetry finders: six first-order and four second-order equations, every generator
// found checked against a known symmetry count before timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/support/library_services.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "ode/lie_symmetry.h"

namespace tovalix {
namespace {

// One test equation: f is the text of the right side, parsed in the shared Context, and generators
// is the count the finder must return for it before any timing starts.
struct SymmetryCase {
    const char* f;
    std::size_t generators;
};

constexpr SymmetryCase kFirstOrder[] = {
    {"u/x", 4}, {"u", 2}, {"x^5", 2}, {"(u^2+x^2)/(x*u)", 2}, {"x*u^3", 1}, {"exp(x)", 2},
};

// The names here, _up included, are parsed as written and handed to lie_symmetries_ode2 with the
// names x and u.
constexpr SymmetryCase kSecondOrder[] = {
    {"0", 3}, {"u", 1}, {"u^(-3)", 1}, {"_up^4", 2},
};

template <typename Finder, std::size_t N>
void run_symmetry_cases(benchmark::State& state, const SymmetryCase (&cases)[N], Finder finder) {
    testing::register_layer_services();
    Context ctx;
    std::vector<Expr> rhs;
    // Each right side is parsed once outside the timed loop, so the loop measures the finder
    // alone.
    for (const SymmetryCase& c : cases) rhs.push_back(parse_expression(ctx, c.f));
    for (std::size_t i = 0; i < N; ++i) {
        // Any count that differs marks the benchmark as failed and returns before the timed loop,
        // so no time is reported for a wrong answer.
        if (finder(ctx, rhs[i], "x", "u").generators.size() != cases[i].generators) {
            state.SkipWithError((std::string("unexpected generators for ") + cases[i].f).c_str());
            return;
        }
    }
    for (auto _ : state) {
        // Clearing the Context's caches each pass keeps the check pass and earlier passes from
        // handing results to later ones.
        ctx.clear_caches();
        for (const Expr& f : rhs) benchmark::DoNotOptimize(finder(ctx, f, "x", "u"));
    }
}

// N is deduced from the array, so adding a case to either table needs no other change.
void BM_FirstOrderSix(benchmark::State& state) { run_symmetry_cases(state, kFirstOrder, lie_symmetries_ode1); }
void BM_SecondOrderFour(benchmark::State& state) { run_symmetry_cases(state, kSecondOrder, lie_symmetries_ode2); }

BENCHMARK(BM_FirstOrderSix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondOrderFour)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

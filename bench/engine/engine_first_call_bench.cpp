// The first call of each command group's engine: building its Context and
// replaying the session log, then one simplification.  Each engine is made
// once per process, so every benchmark runs one iteration; run the program
// in a fresh directory (an empty session log) or beside a long one to see
// what the replay costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "expr/expr.h"

namespace tovalix {
namespace {

void BM_FirstCall(benchmark::State& state) {
    static const char* const kNames[] = {"core",     "number_theory", "fields_and_ideals", "commutative_algebra",
                                         "elliptic", "geometry",      "numeric",           "ode",
                                         "lie"};
    const auto group = static_cast<EngineGroup>(state.range(0));
    state.SetLabel(kNames[state.range(0)]);
    static bool registered = (register_library_services(), true);
    (void)registered;
    for (auto _ : state) {
        const Expr e = engine_for(group).simplify("2^10 + 1");
        if (!e.is_integer() || e.integer_value() != 1025) {
            std::fprintf(stderr, "2^10 + 1 is not 1025\n");
            std::abort();
        }
    }
}
BENCHMARK(BM_FirstCall)->DenseRange(0, 8)->Iterations(1)->Unit(benchmark::kMillisecond);

// A command of the same kind on the core engine once it is warm (a new text
// each time, so that no cached answer is read): the first call should cost
// no more than twice this plus a few milliseconds.
void BM_WarmCall(benchmark::State& state) {
    static bool registered = (register_library_services(), true);
    (void)registered;
    Engine& engine = engine_for(EngineGroup::core);
    (void)engine.simplify("2^10 + 1");
    long i = 1;
    for (auto _ : state) {
        ++i;
        const Expr e = engine.simplify("2^10 + " + std::to_string(i));
        if (!e.is_integer() || e.integer_value() != 1024 + i) {
            std::fprintf(stderr, "2^10 + %ld is not %ld\n", i, 1024 + i);
            std::abort();
        }
    }
}
BENCHMARK(BM_WarmCall)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

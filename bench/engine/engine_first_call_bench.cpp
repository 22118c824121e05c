// The first call of each command group's engine: building its Context and
// replaying the session log, then one simplification.  Each engine is made
// once per process, so every benchmark runs one iteration; run the program
// in a fresh directory (an empty session log) or beside a long one to see
// what the replay costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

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

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

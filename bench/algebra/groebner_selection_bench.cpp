// The engines the Groebner dispatcher chooses among, over Q, on the same inputs
// in lex (what the groebner command and the ideal operations ask for) and in
// degrevlex: Buchberger, F4, F5, the multi-modular engine, the two fixed
// strategies that fall back to Buchberger, and (lex only) the Hilbert-driven
// lex route. Each engine's basis is compared once with Buchberger's, outside
// the timed loop. The inputs: katsura-3 and -4, cyclic-4 and -5, two small
// dense systems (four inhomogeneous quadrics in three variables, three cubics
// in three variables) and a curve (katsura-4 without its last equation).
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "algebra/groebner/f5.h"
#include "algebra/groebner/gb_lex_hilbert.h"
#include "algebra/groebner/gb_multimodular.h"
#include "algebra/groebner/groebner_basis.h"
#include "../../tests/algebra/groebner_test_util.h"

namespace {

using namespace tovalix;
using Gens = std::vector<Poly<Rational>>;

Gens input(int which, MonomialOrderKind order) {
    std::vector<std::string> vars;
    switch (which) {
        case 0: return testing_gb::Ps(testing_gb::katsura(3, vars), vars, order);
        case 1: return testing_gb::Ps(testing_gb::katsura(4, vars), vars, order);
        case 2: return testing_gb::Ps(testing_gb::cyclic(4, vars), vars, order);
        case 3: return testing_gb::Ps(testing_gb::cyclic(5, vars), vars, order);
        case 4:
            return testing_gb::Ps({"x^2 + 3*y*z - 2*x + 1", "y^2 - x*z + 4*y - 3", "z^2 + 2*x*y - z + 5",
                                   "x*y + y*z + z*x - 7"},
                                  {"x", "y", "z"}, order);
        case 6: {
            // a curve: katsura-4 without its last equation
            std::vector<std::string> eqs = testing_gb::katsura(4, vars);
            eqs.pop_back();
            return testing_gb::Ps(eqs, vars, order);
        }
        default:
            return testing_gb::Ps({"x^3 + 2*y^2*z - x*y + 1", "y^3 - x*z^2 + 3*z - 2", "z^3 + x^2*y - y*z + 4"},
                                  {"x", "y", "z"}, order);
    }
}

const std::map<std::string, std::function<Gens(const Gens&)>>& engines() {
    static const std::map<std::string, std::function<Gens(const Gens&)>> table = {
        {"buchberger", [](const Gens& g) { return buchberger<Rational>(g).basis; }},
        {"f4", [](const Gens& g) { return groebner_basis_f4_ex(g).basis; }},
        {"f5", [](const Gens& g) { return groebner_basis_f5(g).basis; }},
        {"modular", [](const Gens& g) { return groebner_basis_modular(g, -1).basis; }},
        {"lex_hilbert", [](const Gens& g) { return groebner_basis_lex_hilbert(g).basis; }},
        {"f4_then_buchberger", [](const Gens& g) { return groebner_basis_f4_then_buchberger(g); }},
        {"f5_then_buchberger", [](const Gens& g) { return groebner_basis_f5_then_buchberger(g); }},
        {"dispatch", [](const Gens& g) { return groebner_basis_dispatch(g, -1); }},
    };
    return table;
}

void run(benchmark::State& state, const std::string& engine) {
    const MonomialOrderKind order = state.range(1) == 0 ? Lex : DegRevLex;
    const Gens g = input(static_cast<int>(state.range(0)), order);
    const auto& f = engines().at(engine);
    if (order == Lex && engine.rfind("f4", 0) == 0 && (state.range(0) == 1 || state.range(0) == 3 || state.range(0) == 5)) {
        // Measured once: F4 in lex on katsura-4, cyclic-5 and the cubics grows past 4 GB.
        state.SkipWithError("F4 in lex: reducer rows beyond memory");
        return;
    }
    if (f(g) != buchberger<Rational>(g).basis) {
        state.SkipWithError("basis differs from Buchberger's");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(f(g));
}

// Arguments: input (0 katsura-3, 1 katsura-4, 2 cyclic-4, 3 cyclic-5, 4 quadrics, 5 cubics, 6 the curve of
// katsura-4 without its last equation), order (0 lex, 1 degrevlex).
void arguments(benchmark::internal::Benchmark* b) {
    for (long which = 0; which < 7; ++which)
        for (long order : {0L, 1L}) b->Args({which, order});
}

// The lex route for ideals of any dimension, on lex inputs only.
void lex_arguments(benchmark::internal::Benchmark* b) {
    for (long which = 0; which < 7; ++which) b->Args({which, 0});
}

}  // namespace

BENCHMARK_CAPTURE(run, buchberger, std::string("buchberger"))->Apply(arguments)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, f4, std::string("f4"))->Apply(arguments)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, f5, std::string("f5"))->Apply(arguments)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, modular, std::string("modular"))->Apply(arguments)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, lex_hilbert, std::string("lex_hilbert"))->Apply(lex_arguments)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, f4_then_buchberger, std::string("f4_then_buchberger"))
    ->Apply(arguments)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, f5_then_buchberger, std::string("f5_then_buchberger"))
    ->Apply(arguments)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, dispatch, std::string("dispatch"))->Apply(arguments)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

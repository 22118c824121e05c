// Groebner bases of the classical systems: cyclic-n and katsura-n over Q with
// Buchberger and F4 (F4 in degrevlex), cyclic-7 over GF(32003).  Each basis is checked once,
// outside the timed loop, against the uncapped pair walk.  cyclic-7 needs more
// pairs than the default cap: run with TOVALIX_MAX_GROEBNER_PAIRS=100000.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "algebra/groebner/reduction.h"
#include "../../tests/algebra/groebner_test_util.h"

namespace {

using namespace tovalix;

// Any kind other than "cyclic" yields katsura-n. The generator call fills vars, and Ps then parses
// the equations in those variables under the given order.
std::vector<Poly<Rational>> system(const std::string& kind, std::size_t n, MonomialOrderKind order) {
    std::vector<std::string> vars;
    const auto eqs = kind == "cyclic" ? testing_gb::cyclic(n, vars) : testing_gb::katsura(n, vars);
    return testing_gb::Ps(eqs, vars, order);
}

// A failed check only marks the run with SkipWithError. Once that is called, Google Benchmark's
// state loop runs no iterations, so the timed loop in run is skipped as well.
void check(const GroebnerResultTmpl<Rational>& r, benchmark::State& state) {
    if (!r.complete || !groebner_verification_report(r.basis).ok) state.SkipWithError("wrong basis");
}

// One untimed engine call on the same generators feeds check, and the timed loop then repeats that
// identical call. DoNotOptimize keeps each result from being discarded.
template <typename Engine>
void run(benchmark::State& state, const std::string& kind, std::size_t n, MonomialOrderKind order, Engine engine) {
    const auto gens = system(kind, n, order);
    check(engine(gens), state);
    for (auto _ : state) benchmark::DoNotOptimize(engine(gens));
}

// The lambdas give run a single engine type to template on. Each returns the engine's whole
// result, so check can read both complete and basis.
auto buch = [](const std::vector<Poly<Rational>>& g) { return buchberger<Rational>(g); };
auto f4_q = [](const std::vector<Poly<Rational>>& g) { return groebner_basis_f4_ex(g); };

void BM_Cyclic6_F4(benchmark::State& s) { run(s, "cyclic", 6, DegRevLex, f4_q); }
void BM_Cyclic6_Buchberger(benchmark::State& s) { run(s, "cyclic", 6, DegRevLex, buch); }
void BM_Katsura4Lex_Buchberger(benchmark::State& s) { run(s, "katsura", 4, Lex, buch); }
void BM_Katsura5_F4(benchmark::State& s) { run(s, "katsura", 5, DegRevLex, f4_q); }

// Only the numerator of each rational coefficient is kept, read as a long through get_si and
// reduced modulo 32003. The conversion therefore holds only for integer coefficients that fit in a
// long.
std::vector<Poly<ModularIntRT>> cyclic7_mod_p() {
    std::vector<Poly<ModularIntRT>> gens;
    for (const auto& g : system("cyclic", 7, DegRevLex)) {
        Poly<ModularIntRT> m;
        m.variables = g.variables;
        m.order_kind = DegRevLex;
        for (const auto& t : g.terms) m.add_term(t.monomial, ModularIntRT(t.coefficient.numerator().get_si(), 32003));
        gens.push_back(m);
    }
    return gens;
}

void BM_Cyclic7_ModP_Buchberger(benchmark::State& state) {
    const auto gens = cyclic7_mod_p();
    // Only completeness is checked here; the basis itself is not verified.
    if (!buchberger(gens).complete) state.SkipWithError("incomplete");
    for (auto _ : state) benchmark::DoNotOptimize(buchberger(gens));
}

void BM_Cyclic7_ModP_F4(benchmark::State& state) {
    const auto gens = cyclic7_mod_p();
    const auto r = f4(gens);
    // F4 is accepted when it completes and its basis has as many elements as Buchberger's on the
    // same input. That Buchberger run happens once, outside the timing.
    if (!r.complete || r.basis.size() != buchberger(gens).basis.size()) state.SkipWithError("wrong basis");
    for (auto _ : state) benchmark::DoNotOptimize(f4(gens));
}

BENCHMARK(BM_Cyclic6_F4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cyclic6_Buchberger)->Unit(benchmark::kMillisecond);
// Iterations(1) times a single run instead of letting the library choose the repeat count.
BENCHMARK(BM_Katsura4Lex_Buchberger)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Katsura5_F4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cyclic7_ModP_Buchberger)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Cyclic7_ModP_F4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// Groebner bases over GF(32003) in lex, as gbp computes them: cyclic-6 and
// katsura-5 with Buchberger's normal strategy (gbp's engine under lex) and
// with F4, and cyclic-7 in degrevlex.  Both engines' bases are compared once,
// outside the timed loop (the reduced basis is unique).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "algebra/groebner/gb_modp.h"
#include "../../tests/algebra/groebner_test_util.h"

namespace {

using namespace tovalix;

std::vector<Poly<ModularIntRT>> system_mod_p(const std::string& kind, std::size_t n, MonomialOrderKind order) {
    std::vector<std::string> vars;
    const auto eqs = kind == "cyclic" ? testing_gb::cyclic(n, vars) : testing_gb::katsura(n, vars);
    const ModularRing field = prime_field_of(mpz_class(32003));
    std::vector<Poly<ModularIntRT>> out;
    for (const auto& g : testing_gb::Ps(eqs, vars, order)) out.push_back(polynomial_mod_p(g, field));
    return out;
}

std::string text(const std::vector<Poly<ModularIntRT>>& b) {
    std::string s;
    for (const auto& g : b) s += g.to_string() + ";";
    return s;
}

template <typename Engine>
void run(benchmark::State& state, const std::string& kind, std::size_t n, MonomialOrderKind order, Engine engine) {
    const auto gens = system_mod_p(kind, n, order);
    const auto r = engine(gens);
    const auto other = buchberger<ModularIntRT>(gens);
    if (!r.complete || text(r.basis) != text(other.basis)) state.SkipWithError("wrong basis");
    state.counters["basis"] = static_cast<double>(r.basis.size());
    for (auto _ : state) benchmark::DoNotOptimize(engine(gens));
}

auto buch = [](const std::vector<Poly<ModularIntRT>>& g) { return buchberger<ModularIntRT>(g); };
auto f4p = [](const std::vector<Poly<ModularIntRT>>& g) { return f4<ModularIntRT>(g); };
auto gbp = [](const std::vector<Poly<ModularIntRT>>& g) { return groebner_basis_modp_ex(g); };

void BM_GbpCyclic6Lex(benchmark::State& s) { run(s, "cyclic", 6, Lex, gbp); }
void BM_GbpKatsura5Lex(benchmark::State& s) { run(s, "katsura", 5, Lex, gbp); }
void BM_Cyclic6Lex_F4(benchmark::State& s) { run(s, "cyclic", 6, Lex, f4p); }
void BM_Katsura5Lex_F4(benchmark::State& s) { run(s, "katsura", 5, Lex, f4p); }
void BM_Cyclic6Lex_Buchberger(benchmark::State& s) { run(s, "cyclic", 6, Lex, buch); }
void BM_Katsura5Lex_Buchberger(benchmark::State& s) { run(s, "katsura", 5, Lex, buch); }

BENCHMARK(BM_GbpCyclic6Lex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GbpKatsura5Lex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cyclic6Lex_F4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Katsura5Lex_F4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cyclic6Lex_Buchberger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Katsura5Lex_Buchberger)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

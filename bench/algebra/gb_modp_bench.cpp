// Groebner bases over GF(32003) in lex, as gbp computes them (F4 in
// degrevlex, then FGLM): cyclic-6 and katsura-5; the matrix F4 in degrevlex
// on cyclic-6 and -7 and katsura-7; beside direct lex runs of
// Buchberger's algorithm (sugar strategy) on katsura-4 and katsura-5.  Each
// basis is checked once, outside the timed loop: every critical pair and
// every generator reduce to zero.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4_modp.h"
#include "algebra/groebner/gb_convert.h"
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

bool is_basis_of(const std::vector<Poly<ModularIntRT>>& basis, const std::vector<Poly<ModularIntRT>>& gens) {
    const gb::MonomialLayout L = gb::layout_of(basis[0].variables, basis[0].order_kind);
    const ModularRing F = gens[0].ring_context();
    std::vector<gb::WorkPoly<uint64_t>> work;
    for (const auto& g : basis) work.push_back(gb::to_work(L, F, g));
    if (!gb::is_basis(L, gb::ModularCoefficients{F}, work)) return false;
    gb::GroebnerState<gb::ModularCoefficients> st(L, gb::ModularCoefficients{F});
    for (auto& w : work) st.add_divisor(std::move(w));
    for (const auto& g : gens) {
        if (!st.normal_form(gb::to_work(L, F, g)).is_zero()) return false;
    }
    return true;
}

template <typename Engine>
void run(benchmark::State& state, const std::string& kind, std::size_t n, MonomialOrderKind order, Engine engine) {
    const auto gens = system_mod_p(kind, n, order);
    const auto r = engine(gens);
    if (!r.complete || !is_basis_of(r.basis, gens)) state.SkipWithError("wrong basis");
    state.counters["basis"] = static_cast<double>(r.basis.size());
    for (auto _ : state) benchmark::DoNotOptimize(engine(gens));
}

auto buch = [](const std::vector<Poly<ModularIntRT>>& g) { return buchberger<ModularIntRT>(g); };
auto gbp = [](const std::vector<Poly<ModularIntRT>>& g) { return groebner_basis_modp_ex(g); };
auto matrix_f4 = [](const std::vector<Poly<ModularIntRT>>& g) { return f4_modp(g); };

void BM_GbpCyclic6Lex(benchmark::State& s) { run(s, "cyclic", 6, Lex, gbp); }
void BM_GbpKatsura5Lex(benchmark::State& s) { run(s, "katsura", 5, Lex, gbp); }
void BM_Katsura4Lex_Buchberger(benchmark::State& s) { run(s, "katsura", 4, Lex, buch); }
// cyclic-7 needs more pairs than the default cap: TOVALIX_MAX_GROEBNER_PAIRS=100000
void BM_Cyclic6Degrevlex_F4Matrix(benchmark::State& s) { run(s, "cyclic", 6, DegRevLex, matrix_f4); }
void BM_Cyclic7Degrevlex_F4Matrix(benchmark::State& s) { run(s, "cyclic", 7, DegRevLex, matrix_f4); }
void BM_Katsura7Degrevlex_F4Matrix(benchmark::State& s) { run(s, "katsura", 7, DegRevLex, matrix_f4); }
void BM_Katsura5Lex_Buchberger(benchmark::State& s) { run(s, "katsura", 5, Lex, buch); }

BENCHMARK(BM_GbpCyclic6Lex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GbpKatsura5Lex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cyclic6Degrevlex_F4Matrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cyclic7Degrevlex_F4Matrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Katsura7Degrevlex_F4Matrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Katsura4Lex_Buchberger)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Katsura5Lex_Buchberger)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

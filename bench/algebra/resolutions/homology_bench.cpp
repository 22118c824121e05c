// Koszul homology of cyclic-5 over Q ([70, 0, 0, 0, 0, 0]) and of
// (x^2, y^3, z^4, w^5, x*y*z*w, x*y^2 + z*w^2) ([57, 114, 57, 0, 0, 0, 0]);
// the Hilbert numerator of the leading monomials of cyclic-7's degrevlex
// basis over GF(32003) (multiplicity 924).  The answers are checked once,
// outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "algebra/groebner/f4_modp.h"
#include "algebra/groebner/gb_modp.h"
#include "algebra/ideals/hilbert.h"
#include "algebra/resolutions/koszul.h"
#include "../../../tests/algebra/groebner_test_util.h"

namespace {

using namespace tovalix;

void run_koszul(benchmark::State& state, const std::vector<Poly<Rational>>& I, const std::vector<uint64_t>& expected) {
    if (koszul_homology(I) != expected) {
        state.SkipWithError("wrong Koszul homology");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(koszul_homology(I));
}

void BM_KoszulCyclic5(benchmark::State& state) {
    std::vector<std::string> vars;
    const auto eqs = testing_gb::cyclic(5, vars);
    run_koszul(state, testing_gb::Ps(eqs, vars, DegRevLex), {70, 0, 0, 0, 0, 0});
}

void BM_KoszulSixGenerators(benchmark::State& state) {
    const std::vector<std::string> vars = {"x", "y", "z", "w"};
    run_koszul(state, testing_gb::Ps({"x^2", "y^3", "z^4", "w^5", "x*y*z*w", "x*y^2 + z*w^2"}, vars, DegRevLex),
               {57, 114, 57, 0, 0, 0, 0});
}

// The leading exponent vectors of cyclic-7's reduced degrevlex basis mod 32003.
std::vector<std::vector<uint32_t>> cyclic7_leads() {
    std::vector<std::string> vars;
    const auto eqs = testing_gb::cyclic(7, vars);
    const ModularRing field = prime_field_of(mpz_class(32003));
    std::vector<Poly<ModularIntRT>> gens;
    for (const auto& g : testing_gb::Ps(eqs, vars, DegRevLex)) gens.push_back(polynomial_mod_p(g, field));
    const auto r = f4_modp(gens);
    std::vector<std::vector<uint32_t>> leads;
    if (!r.complete) return leads;
    for (const auto& g : r.basis) {
        const Monomial m = leading_monomial(g);
        std::vector<uint32_t> e(vars.size());
        for (std::size_t k = 0; k < e.size(); ++k) e[k] = m.exponent_or_zero(k);
        leads.push_back(std::move(e));
    }
    return leads;
}

void BM_HilbertNumeratorCyclic7Leads(benchmark::State& state) {
    static const std::vector<std::vector<uint32_t>> leads = cyclic7_leads();
    const HilbertInvariants h = hilbert_invariants(hilbert_numerator(leads, 7), 7);
    if (leads.size() != 209 || h.dimension != 0 || h.degree != 924) {
        state.SkipWithError("wrong basis or multiplicity");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(hilbert_numerator(leads, 7));
}

BENCHMARK(BM_KoszulCyclic5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KoszulSixGenerators)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HilbertNumeratorCyclic7Leads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // cyclic-7's basis needs more critical pairs than the default cap
    setenv("TOVALIX_MAX_GROEBNER_PAIRS", "100000", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

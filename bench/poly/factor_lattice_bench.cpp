// Benchmark of the lattice recombination alone, on the Swinnerton-Dyer
// polynomials S6 and S7 (32 and 64 modular factors, one true factor): the
// modular factors lifted once outside the timed loop, as the factoriser
// lifts them; the answer (f itself, proved irreducible) checked once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/poly/swinnerton_dyer.h"
#include "numbertheory/primes.h"
#include "poly/factor_gfp.h"
#include "poly/factor_lattice.h"
#include "poly/factor_zassenhaus.h"

namespace tovalix {
namespace {

struct LiftedCase {
    IntCoeffs f;
    std::vector<IntCoeffs> lifted;
    unsigned long p = 0;
    unsigned a = 0;
};

// The first prime from 29 on that keeps the image square-free, and the
// precision the factoriser starts the lattice with.
LiftedCase lifted_swinnerton_dyer(int k) {
    LiftedCase c;
    const auto sd = bench_support::swinnerton_dyer(k);
    c.f.assign(sd.begin(), sd.end());
    for (uint64_t p = 29;; ++p) {
        if (!is_prime_u64_deterministic(p)) continue;
        const ModularRing F = ModularRing::of_known_prime(p);
        const gfp::Coeffs image = gfp::monic(F, gfp::image(F, c.f));
        if (gfp::gcd(F, image, gfp::derivative(F, image)).size() != 1) continue;
        const double log2p = std::log2(static_cast<double>(p));
        c.p = p;
        c.a = static_cast<unsigned>(std::ceil((power_sum_bound_bits(c.f, 24) + 64.0) / log2p));
        c.lifted = hensel_lift(c.f, gfp::factor_square_free(F, image), F, c.a);
        return c;
    }
}

void BM_LatticeRecombinationSwinnertonDyer(benchmark::State& state) {
    const LiftedCase c = lifted_swinnerton_dyer(static_cast<int>(state.range(0)));
    {
        LatticeRecombination lattice;
        std::vector<IntCoeffs> factors;
        if (!lattice_recombine(c.f, c.lifted, c.p, c.a, lattice, factors) || factors != std::vector<IntCoeffs>{c.f}) {
            std::fprintf(stderr, "the lattice did not prove S%d irreducible\n", static_cast<int>(state.range(0)));
            std::abort();
        }
    }
    for (auto _ : state) {
        LatticeRecombination lattice;
        std::vector<IntCoeffs> factors;
        benchmark::DoNotOptimize(lattice_recombine(c.f, c.lifted, c.p, c.a, lattice, factors));
    }
}
BENCHMARK(BM_LatticeRecombinationSwinnertonDyer)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

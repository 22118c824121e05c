// Characteristic polynomials and real eigenvalue isolation of random 50 x 50
// integer matrices (entries in [-100, 100], symmetric ones in [-99, 99]). Each
// answer is checked once, outside the timed loop: the constant coefficient
// against the determinant, and every isolating interval by a Sturm count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "bench/bench_check.h"
#include "expr/context.h"
#include "matrix/charpoly.h"
#include "matrix/eigen_isolation.h"
#include "matrix/multimodular.h"
#include "poly/sturm.h"

namespace tovalix {
namespace {

constexpr uint64_t kSeed = 30050;

RationalMatrix random_matrix(std::size_t n, long range, bool symmetric, std::mt19937_64& gen) {
    std::uniform_int_distribution<long> num(-range, range);
    RationalMatrix m(n, n);
    for (Rational& e : m.data()) e = Rational(num(gen));
    if (symmetric) {
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < i; ++j) m.at(i, j) = m.at(j, i);
    }
    return m;
}

[[noreturn]] void fail(const char* what) { bench_fail_seeded(what, kSeed); }

Rational constant_coefficient(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms)
        if (t.monomial.exponent_or_zero(0) == 0) return t.coefficient;
    return Rational(0);
}

void BM_Charpoly(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed);
    const RationalMatrix a = random_matrix(n, 100, false, gen);
    const Rational det = determinant_crt(a);
    if (constant_coefficient(charpoly(a, "x")) != (n % 2 == 0 ? det : -det)) fail("charpoly");
    for (auto _ : state) benchmark::DoNotOptimize(charpoly(a, "x"));
}
BENCHMARK(BM_Charpoly)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// All real eigenvalues to width 2^-12: the characteristic polynomial and
// its real roots, by Sturm sequences alone and as eigenvalues_symmetric_sturm
// isolates them (sign changes about the QR estimates, confirmed).
void check_isolation(const RationalMatrix& a, const std::vector<RootInterval>& roots) {
    const Poly<Rational> p = charpoly(a, "x");
    const Rational width(1, 4096);
    if (roots.size() != a.rows()) fail("symmetric matrix: not n distinct real eigenvalues");
    for (const RootInterval& r : roots) {
        if (r.hi - r.lo > width) fail("interval too wide");
        if (!r.exact && sturm_count_real_roots(p, r.lo, r.hi) != 1) fail("interval without exactly one root");
    }
}

void BM_SymmetricRealRootsSturm(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed + 1);
    const RationalMatrix a = random_matrix(n, 99, true, gen);
    const Rational width(1, 4096);
    check_isolation(a, isolate_real_roots(charpoly(a, "x"), width));
    for (auto _ : state) benchmark::DoNotOptimize(isolate_real_roots(charpoly(a, "x"), width));
}
BENCHMARK(BM_SymmetricRealRootsSturm)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_SymmetricEigenvalues(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed + 1);
    const RationalMatrix a = random_matrix(n, 99, true, gen);
    Context ctx;
    {
        const EigenvalueResult r = eigenvalues_symmetric_sturm(ctx, a, "x");
        std::vector<RootInterval> roots;
        const Rational w(1, 8192);
        for (const Expr& v : r.values) roots.push_back(RootInterval{expr_numeric_value(v) - w, expr_numeric_value(v) + w});
        check_isolation(a, roots);
    }
    for (auto _ : state) benchmark::DoNotOptimize(eigenvalues_symmetric_sturm(ctx, a, "x"));
}
BENCHMARK(BM_SymmetricEigenvalues)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// Benchmarks of univariate factorisation over Q: the Swinnerton-Dyer
// polynomials S6 (degree 64) and S7 (degree 128), irreducible with 32 and 64
// factors modulo every good prime; x^1000 - 1 (cyclotomic factors); (x + 1)^1000; a product
// of ten random irreducible polynomials of degree 20 (seed 2026).
// Each answer is checked once, outside the timed loop: the factors multiply
// back to the input and their number is the known one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/poly/swinnerton_dyer.h"
#include "poly/factor_univariate.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

Poly<Rational> from_dense(const std::vector<mpz_class>& c) {
    Poly<Rational> p(Rational(0), {"x"});
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (sgn(c[i]) != 0) p.append_term(Monomial(std::vector<uint32_t>{static_cast<uint32_t>(i)}), Rational(c[i]));
    }
    return p;
}

std::size_t nonconstant(const std::vector<Poly<Rational>>& list) {
    std::size_t n = 0;
    for (const auto& g : list) n += total_degree(g) > 0;
    return n;
}

void check(const Poly<Rational>& f, std::size_t expected_factors) {
    const auto list = factor_univariate(f);
    Poly<Rational> back(Rational(1), {"x"});
    for (const auto& g : list) back = back * g;
    if (back != f || nonconstant(list) != expected_factors) {
        std::fprintf(stderr, "wrong factorisation: %zu factors\n", nonconstant(list));
        std::abort();
    }
}

void run(benchmark::State& state, const Poly<Rational>& f, std::size_t expected) {
    check(f, expected);
    for (auto _ : state) benchmark::DoNotOptimize(factor_univariate(f));
}

void BM_SwinnertonDyer(benchmark::State& state) {
    run(state, from_dense(bench_support::swinnerton_dyer(static_cast<int>(state.range(0)))), 1);
}
BENCHMARK(BM_SwinnertonDyer)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_XPowerThousandMinusOne(benchmark::State& state) {
    std::vector<mpz_class> c(1001, 0);
    c[0] = -1;
    c[1000] = 1;
    run(state, from_dense(c), 16);  // one cyclotomic factor per divisor of 1000
}
BENCHMARK(BM_XPowerThousandMinusOne)->Unit(benchmark::kMillisecond);

void BM_TenIrreduciblesOfDegree20(benchmark::State& state) {
    std::mt19937_64 gen(2026);
    std::uniform_int_distribution<long> dist(-99, 99);
    Poly<Rational> f(Rational(1), {"x"});
    for (int found = 0; found < 10;) {
        std::vector<mpz_class> c(21);
        for (auto& x : c) x = dist(gen);
        if (sgn(c[20]) <= 0) continue;
        const Poly<Rational> g = from_dense(c);
        if (nonconstant(factor_univariate(g)) != 1) continue;
        f = f * g;
        ++found;
    }
    run(state, f, 10);
}
BENCHMARK(BM_TenIrreduciblesOfDegree20)->Unit(benchmark::kMillisecond);

// (x + 1)^1000: one square-free part of multiplicity 1000.
void BM_ThousandthPowerOfALinearFactor(benchmark::State& state) {
    Poly<Rational> x1 = from_dense({1, 1});
    const Poly<Rational> f = poly_pow(x1, 1000);
    const auto list = factor_univariate(f);
    if (list.size() != 1000 || list.front() != x1) {
        std::fprintf(stderr, "wrong factorisation of (x + 1)^1000\n");
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(factor_univariate(f));
}
BENCHMARK(BM_ThousandthPowerOfALinearFactor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

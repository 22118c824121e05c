// Benchmarks of the univariate gcd over Q: the modular algorithm at several
// degrees, with the common factor of half the degree and 24-bit coefficients.
//
// Operands: a = g*u, b = g*v with g, u, v dense of degree n/2 and random
// signed 24-bit coefficients (fixed seed). The answer is checked once,
// outside the timed loop: the gcd is the monic g times the content factor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

Poly<Rational> random_dense(std::mt19937_64& gen, uint32_t degree, unsigned bits) {
    const long limit = (1L << bits) - 1;
    std::uniform_int_distribution<long> dist(-limit, limit);
    Poly<Rational> p(Rational(0), {"x"});
    for (uint32_t k = 0; k <= degree; ++k) {
        long c = dist(gen);
        if (k == degree && c == 0) c = 1;
        p.append_term(Monomial(std::vector<uint32_t>{k}), Rational(c));
    }
    return p;
}

struct Operands {
    Poly<Rational> a, b, expected;
};

const Operands& operands(uint32_t degree) {
    static std::map<uint32_t, Operands> cache;
    auto it = cache.find(degree);
    if (it != cache.end()) return it->second;
    std::mt19937_64 gen(20261213 + degree);
    Poly<Rational> g = random_dense(gen, degree / 2, 24);
    Poly<Rational> u = random_dense(gen, degree - degree / 2, 24);
    Poly<Rational> v = random_dense(gen, degree - degree / 2, 24);
    Operands ops{g * u, g * v, make_monic(g)};
    // Random u and v are coprime: the gcd is g up to a constant.
    Poly<Rational> r = univariate_gcd(ops.a, ops.b);
    if (make_monic(r) != ops.expected) {
        std::fprintf(stderr, "poly_gcd_bench: wrong gcd at degree %u\n", degree);
        std::abort();
    }
    return cache.emplace(degree, std::move(ops)).first->second;
}

void BM_UnivariateGcd(benchmark::State& state) {
    const Operands& ops = operands(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        Poly<Rational> r = univariate_gcd(ops.a, ops.b);
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UnivariateGcd)->Arg(10)->Arg(50)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

// The Euclidean algorithm on the same operands, where it finishes in reasonable time.
void BM_UnivariateGcdEuclidean(benchmark::State& state) {
    const Operands& ops = operands(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        Poly<Rational> r = univariate_gcd_euclidean(ops.a, ops.b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_UnivariateGcdEuclidean)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// Benchmarks of integer factorisation: the 40-digit semiprime
// nextprime(10^19) * nextprime(3 * 10^20) (quadratic sieve), 2^64 + 1 (rho on
// words), 2^128 + 1 (a 17-digit and a 22-digit prime), a 50-digit semiprime
// and 1000! by Legendre's formula. Each answer is checked once, outside the
// timed loop: the factors are the known primes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "numbertheory/integer_factor.h"

namespace tovalix {
namespace {

std::string text(const IntegerFactorList& list) {
    std::string out;
    for (const auto& [p, e] : list) out += (out.empty() ? "" : " * ") + p.get_str() + (e > 1 ? "^" + std::to_string(e) : "");
    return out;
}

void run(benchmark::State& state, const char* n, const char* expected) {
    const mpz_class value(n);
    const std::string got = text(factor_integer(value));
    if (got != expected) {
        std::fprintf(stderr, "factor_integer(%s) = %s, expected %s\n", n, got.c_str(), expected);
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(factor_integer(value));
}

void BM_Semiprime40(benchmark::State& state) {
    run(state, "3000000000000000015830000000000000002703", "10000000000000000051 * 300000000000000000053");
}
BENCHMARK(BM_Semiprime40)->Unit(benchmark::kMillisecond);

void BM_TwoPow64Plus1(benchmark::State& state) {
    run(state, "18446744073709551617", "274177 * 67280421310721");
}
BENCHMARK(BM_TwoPow64Plus1)->Unit(benchmark::kMicrosecond);

void BM_TwoPow128Plus1(benchmark::State& state) {
    run(state, "340282366920938463463374607431768211457", "59649589127497217 * 5704689200685129054721");
}
BENCHMARK(BM_TwoPow128Plus1)->Unit(benchmark::kMillisecond);

void BM_Semiprime50(benchmark::State& state) {
    run(state, "30000000000000000000000277000000000000000000000469",
        "1000000000000000000000007 * 30000000000000000000000067");
}
BENCHMARK(BM_Semiprime50)->Unit(benchmark::kMillisecond);

void BM_Factorial1000(benchmark::State& state) {
    const IntegerFactorList list = factor_factorial(1000);
    if (list.size() != 168 || list[0].second != 994) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(factor_factorial(1000));
}
BENCHMARK(BM_Factorial1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

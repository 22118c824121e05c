// Benchmark of Gamma at rationals with a small denominator, at 1,000 and 10,000 digits:
// Gamma(1/3) by the arithmetic-geometric mean, Gamma(2/7) by the binary-split series.
// Each value is checked once, outside the timed loop, by the reflection formula.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cstdio>
#include <cstdlib>

#include "numeric/bigfloat_functions.h"

namespace tovalix {
namespace {

std::size_t bits_of_digits(long digits) { return static_cast<std::size_t>(static_cast<double>(digits) * 3.3219280948873623) + 16; }

// Gamma(a/q) Gamma(1 - a/q) sin(pi a/q) / pi - 1, which must vanish to the precision.
void check_reflection(long a, long q, std::size_t bits) {
    const std::size_t w = bits + 32;
    BigFloat g = gamma(Rational(a, q), w) * gamma(Rational(q - a, q), w);
    BigFloat pi = BigFloat::pi(w), s(w);
    mpfr_mul_si(s.get(), pi.get(), a, MPFR_RNDN);
    mpfr_div_si(s.get(), s.get(), q, MPFR_RNDN);
    mpfr_sin(s.get(), s.get(), MPFR_RNDN);
    BigFloat d = g * s / pi - BigFloat(1L, w);
    if (!d.is_zero() && exponent_of(d) > -static_cast<long>(bits)) {
        std::fprintf(stderr, "Gamma(%ld/%ld) at %zu bits: wrong value\n", a, q, bits);
        std::abort();
    }
}

void BM_GammaOneThird(benchmark::State& state) {
    const std::size_t bits = bits_of_digits(state.range(0));
    check_reflection(1, 3, bits);
    for (auto _ : state) benchmark::DoNotOptimize(gamma(Rational(1, 3), bits));
}
BENCHMARK(BM_GammaOneThird)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GammaTwoSevenths(benchmark::State& state) {
    const std::size_t bits = bits_of_digits(state.range(0));
    check_reflection(2, 7, bits);
    for (auto _ : state) benchmark::DoNotOptimize(gamma(Rational(2, 7), bits));
}
BENCHMARK(BM_GammaTwoSevenths)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// p-adic log, exp and sqrt at p = 7, N = 1000 and 10000, each answer checked
// once before timing: exp(log x) = x, log(exp y) = y, sqrt(z)^2 = z. PARI/GP
// 2.15 on this machine (log/exp/sqrt of x + O(7^N)): 0.19/0.25/0.01 ms at
// N = 1000, 5.8/7.8/0.47 ms at N = 10000 (0.1/0.08/<0.1 and 3.2 ms for log at
// N = 10000 when the machine is idle).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "bench/bench_check.h"
#include "numberfield/padic.h"

namespace tovalix {
namespace {

// Random digits from a fixed seed: a one-unit, a multiple of 7 and a unit square.
struct Inputs {
    PAdicNumber one_unit, multiple, square;
};

Inputs inputs(std::uint64_t N) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(7);
    const PAdicNumber zero(mpz_class(7), N, mpz_class(0));
    const mpz_class r = 3 + 7 * random.get_z_range(zero.modulus());
    return {zero.with_value(1 + 7 * random.get_z_range(zero.modulus())),
            zero.with_value(7 * random.get_z_range(zero.modulus())), zero.with_value(r * r)};
}

void padic_log(benchmark::State& state) {
    const Inputs in = inputs(static_cast<std::uint64_t>(state.range(0)));
    bench_check(in.one_unit.log().exp() == in.one_unit, "exp(log x) = x");
    for (auto _ : state) benchmark::DoNotOptimize(in.one_unit.log());
}

void padic_exp(benchmark::State& state) {
    const Inputs in = inputs(static_cast<std::uint64_t>(state.range(0)));
    bench_check(in.multiple.exp().log() == in.multiple, "log(exp y) = y");
    for (auto _ : state) benchmark::DoNotOptimize(in.multiple.exp());
}

void padic_sqrt(benchmark::State& state) {
    const Inputs in = inputs(static_cast<std::uint64_t>(state.range(0)));
    const PAdicNumber r = in.square.sqrt();
    bench_check(r.precision() == in.square.precision() && r * r == in.square, "sqrt(z)^2 = z");
    for (auto _ : state) benchmark::DoNotOptimize(in.square.sqrt());
}

BENCHMARK(padic_log)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(padic_exp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(padic_sqrt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// Equation solving: a quartic in radicals (Ferrari), the scan of a
// non-polynomial equation, and two zero-dimensional systems through the lex
// basis. Each run starts from a fresh Context, so no cached simplification
// carries over; every answer is checked once outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_check.h"
#include "expr/context.h"
#include "solve/equation_solve.h"
#include "solve/system_solve.h"

namespace {

using tovalix::bench_check;
using tovalix::Context;
using tovalix::SolveResult;

std::size_t answers(const SolveResult& r) { return r.solutions.size() + r.numeric_solutions.size(); }

void run_equation(benchmark::State& state, const char* equation, std::size_t expected, const char* what) {
    {
        Context ctx;
        bench_check(answers(tovalix::solve_single_equation(ctx, equation, "x")) == expected, what);
    }
    for (auto _ : state) {
        Context ctx;
        benchmark::DoNotOptimize(tovalix::solve_single_equation(ctx, equation, "x"));
    }
}

void BM_QuarticFerrari(benchmark::State& state) { run_equation(state, "x^4 + x + 1 = 0", 4, "four quartic roots"); }
BENCHMARK(BM_QuarticFerrari)->Unit(benchmark::kMillisecond);

void BM_ScanTan(benchmark::State& state) { run_equation(state, "tan(x) = 0", 7, "seven multiples of pi"); }
BENCHMARK(BM_ScanTan)->Unit(benchmark::kMillisecond);

void run_system(benchmark::State& state, const std::vector<std::string>& eqs, const std::vector<std::string>& vars,
                std::size_t tuples) {
    {
        Context ctx;
        bench_check(answers(tovalix::solve_equation_system(ctx, eqs, vars)) == tuples, "tuple count");
    }
    for (auto _ : state) {
        Context ctx;
        benchmark::DoNotOptimize(tovalix::solve_equation_system(ctx, eqs, vars));
    }
}

void BM_SystemTwoConics(benchmark::State& state) {
    run_system(state, {"x^2 + y = 3", "x + y^2 = 5"}, {"x", "y"}, 4);
}
BENCHMARK(BM_SystemTwoConics)->Unit(benchmark::kMillisecond);

void BM_SystemSymmetric3(benchmark::State& state) {
    run_system(state, {"x + y + z = 6", "x*y + y*z + z*x = 11", "x*y*z = 6"}, {"x", "y", "z"}, 6);
}
BENCHMARK(BM_SystemSymmetric3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

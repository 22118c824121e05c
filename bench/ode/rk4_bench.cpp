// Fixed-step RK4 at 256 bits, 10^5 steps on [0, 1]: y' = -2*x*y (exact
// exp(-x^2)) and y' = sin(x)*y + exp(-x^2) (checked against a run of twice
// the steps), and the integrations one shooting solve takes. Answers are
// checked once outside the timed loop.
// Peer: PARI/GP's interpreted loop at 77 digits (realprecision 77), e.g.
//   f(x,y)=-2*x*y; h=1./100000; x=0.; y=1.; for(i=1,100000, k1=f(x,y);
//   k2=f(x+h/2,y+h/2*k1); k3=f(x+h/2,y+h/2*k2); k4=f(x+h,y+h*k3);
//   y+=h/6*(k1+2*k2+2*k3+k4); x+=h)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "bench/bench_check.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/numeric_eval.h"
#include "ode/numeric_ode.h"

namespace {

using namespace tovalix;

constexpr std::size_t kBits = 256;
constexpr std::size_t kSteps = 100000;

BigFloat last(Context& ctx, const char* f, std::size_t steps) {
    const NumericOdeResult r = solve_ivp_rk4(ctx, parse_expression(ctx, f), "x", "y", BigFloat(0L, kBits),
                                             BigFloat(1L, kBits), BigFloat(1L, kBits), steps, kBits);
    bench_check(r.solved && r.abscissae.size() == steps + 1, f);
    return r.values.back()[0];
}

void run(benchmark::State& state, const char* f, const char* reference) {
    {
        Context ctx;
        const BigFloat y = last(ctx, f, kSteps);
        // Step error h^4 ~ 1e-20: far above rounding at 256 bits.
        const BigFloat expected = reference != nullptr ? evaluate_numeric_bigfloat(parse_expression(ctx, reference), {}, kBits)
                                                       : last(ctx, f, 2 * kSteps);
        bench_check(abs(y - expected) < BigFloat("1e-18", kBits), f);
    }
    for (auto _ : state) {
        Context ctx;
        benchmark::DoNotOptimize(last(ctx, f, kSteps));
    }
}

void BM_Rk4Gaussian(benchmark::State& state) { run(state, "-2*x*y", "exp(-1)"); }
void BM_Rk4Forced(benchmark::State& state) { run(state, "sin(x)*y + exp(-x^2)", nullptr); }
BENCHMARK(BM_Rk4Gaussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rk4Forced)->Unit(benchmark::kMillisecond);

// y'' = -y on [0, 1] from y(0) = 0 to y(1) = 1, 200 steps: the slope is 1/sin(1).
void BM_ShootingLinear(benchmark::State& state) {
    std::size_t integrations = 0;
    for (auto _ : state) {
        Context ctx;
        const NumericOdeResult r = solve_bvp_shooting(ctx, parse_expression(ctx, "-y"), "x", "y", BigFloat(0L, kBits),
                                                      BigFloat(0L, kBits), BigFloat(1L, kBits), BigFloat(1L, kBits),
                                                      BigFloat(0L, kBits), BigFloat(2L, kBits), 200, kBits);
        bench_check(r.solved && std::abs(r.values.front()[1].to_double() - 1 / std::sin(1.0)) < 1e-9, "shooting");
        integrations = r.integrations;
    }
    state.counters["integrations"] = static_cast<double>(integrations);
}
BENCHMARK(BM_ShootingLinear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

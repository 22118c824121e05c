// Benchmarks of Taylor series: the classic expansions, a deep order, and a sum of the multivariate kind.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculus/series_expand.h"
#include "calculus/series_multivariate.h"
#include "tests/support/library_services.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/numeric_eval.h"

namespace tovalix {
namespace {

// The series without its O term, at x = h, against f at h in doubles: h is
// chosen so that the remainder h^(n+1) is about 1e-20, far below the rounding
// of a double, so every coefficient up to x^n must be right for the two to agree.
void check_against_function(Context& ctx, const Expr& f, const Expr& s, unsigned n, benchmark::State& state) {
    std::vector<Expr> kept;
    for (const Expr& t : s.operands())
        if (!(t.is_function() && t.name() == "O")) kept.push_back(t);
    const NumericValues at{{"x", std::pow(10.0, -20.0 / (n + 1))}};
    const double fv = evaluate_numeric(f, at);
    const double sv = evaluate_numeric(make_add(ctx, kept), at);
    if (!(std::fabs(fv - sv) <= 1e-14 * std::fabs(fv))) state.SkipWithError("the series does not agree with f");
}

// Every run starts without the simplifier's memory of the last one.
template <class Expand>
void time_without_caches(benchmark::State& state, Context& ctx, Expand expand) {
    for (auto _ : state) {
        state.PauseTiming();
        ctx.clear_caches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(expand());
    }
}

void run(benchmark::State& state, const char* text) {
    testing::register_layer_services();
    Context ctx;
    const Expr f = parse_expression(ctx, text);
    const unsigned n = static_cast<unsigned>(state.range(0));
    check_against_function(ctx, f, series_expand(ctx, f, "x", Rational(0), n), n, state);
    time_without_caches(state, ctx, [&] { return series_expand(ctx, f, "x", Rational(0), n); });
    state.SetComplexityN(state.range(0));
}

void BM_ExpOfSin(benchmark::State& state) { run(state, "exp(sin(x))"); }
BENCHMARK(BM_ExpOfSin)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_Tan(benchmark::State& state) { run(state, "tan(x)"); }
BENCHMARK(BM_Tan)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_TrigProductOverQuadratic(benchmark::State& state) { run(state, "exp(x)*sin(x)^2*cos(x)/(1 + x^2)"); }
BENCHMARK(BM_TrigProductOverQuadratic)->Arg(30)->Unit(benchmark::kMillisecond);

// The cost of the quotient and composition recurrences as the order grows.
void BM_TanByOrder(benchmark::State& state) { run(state, "tan(x)"); }
BENCHMARK(BM_TanByOrder)->RangeMultiplier(2)->Range(8, 128)->Unit(benchmark::kMillisecond)->Complexity();

// A symbolic parameter: coefficients that are polynomials in a.
void BM_SymbolicCoefficients(benchmark::State& state) {
    testing::register_layer_services();
    Context ctx;
    const Expr f = parse_expression(ctx, "exp(a*sin(x))");
    const unsigned n = static_cast<unsigned>(state.range(0));
    time_without_caches(state, ctx, [&] { return series_expand(ctx, f, "x", Rational(0), n); });
}
BENCHMARK(BM_SymbolicCoefficients)->Arg(10)->Unit(benchmark::kMillisecond);

// Two variables to total order 6, each partial derivative taken once.
void BM_Multivariate(benchmark::State& state) {
    testing::register_layer_services();
    Context ctx;
    const Expr f = parse_expression(ctx, "exp(x)*cos(y) + log(1 + x + y^2)");
    const unsigned n = static_cast<unsigned>(state.range(0));
    time_without_caches(state, ctx, [&] {
        return taylor_series_multivariate(ctx, f, {"x", "y"}, {Rational(0), Rational(0)}, {n, n});
    });
}
BENCHMARK(BM_Multivariate)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

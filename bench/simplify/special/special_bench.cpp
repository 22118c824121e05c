// Benchmarks: one round of the special-function passes, orthogonal polynomials of high degree, numeric evaluation.
#include <benchmark/benchmark.h>

#include <string>

#include "expr/context.h"
#include "expr/text/parser.h"
#include "simplify/canonical_simplify.h"
#include "simplify/special/numeric_eval.h"
#include "simplify/special/series_inverse.h"
#include "simplify/special/special_passes.h"

namespace tovalix {
namespace {

// A sum of many terms, a few of which hold special-function calls.
void BM_SpecialPassesOnWideSum(benchmark::State& state) {
    Context ctx;
    std::string text = "Gamma(5/2) + BesselJ(3/2, y) + Hypergeometric2F1(-3, 1/2, 5/2, z)";
    for (long i = 0; i < state.range(0); ++i) text += " + x^" + std::to_string(i) + "*sin(y" + std::to_string(i) + ")";
    Expr e = canonical_simplify(ctx, parse_expression(ctx, text));
    for (auto _ : state) benchmark::DoNotOptimize(apply_special_passes(ctx, e));
}
BENCHMARK(BM_SpecialPassesOnWideSum)->Arg(100)->Arg(1000);

// An expression without any special function: the passes only test for one.
void BM_SpecialPassesNothingToDo(benchmark::State& state) {
    Context ctx;
    std::string text = "1";
    for (long i = 0; i < state.range(0); ++i) text += " + x^" + std::to_string(i) + "*exp(y" + std::to_string(i) + ")";
    Expr e = canonical_simplify(ctx, parse_expression(ctx, text));
    for (auto _ : state) benchmark::DoNotOptimize(apply_special_passes(ctx, e));
}
BENCHMARK(BM_SpecialPassesNothingToDo)->Arg(1000);

void BM_ChebyshevOfHighDegree(benchmark::State& state) {
    Context ctx;
    Expr e = parse_expression(ctx, "ChebyshevT(" + std::to_string(state.range(0)) + ")");
    for (auto _ : state) benchmark::DoNotOptimize(simplify_pass_orthogonal_polynomials(ctx, e));
}
BENCHMARK(BM_ChebyshevOfHighDegree)->Arg(50)->Arg(500);

void BM_NumericEvaluation(benchmark::State& state) {
    Context ctx;
    Expr e = parse_expression(ctx, "Hypergeometric2F1(1/3, 2/3, 5/4, x) + AiryBi(-x*20) + Erfi(x) + Zeta(3)*exp(-x)");
    BigFloatValues v{{"x", BigFloat("0.7", 64)}};
    const auto bits = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_numeric_bigfloat(e, v, bits));
}
BENCHMARK(BM_NumericEvaluation)->Arg(53)->Arg(256)->Arg(1024);

void BM_NumericDouble(benchmark::State& state) {
    Context ctx;
    Expr e = parse_expression(ctx, "sin(x)^2 + cos(x)*exp(-x/3) + Gamma(x + 1/2)");
    NumericValues v{{"x", 1.25}};
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_numeric(e, v));
}
BENCHMARK(BM_NumericDouble);

void BM_SeriesInverse(benchmark::State& state) {
    Context ctx;
    Expr f = parse_expression(ctx, "1 + a*x - x^2 + 3*x^3");
    const auto n = static_cast<unsigned>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(series_inverse(ctx, f, "x", n));
}
BENCHMARK(BM_SeriesInverse)->Arg(20)->Arg(100);

}  // namespace
}  // namespace tovalix
BENCHMARK_MAIN();

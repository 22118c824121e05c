// Benchmarks of differentiation: wide products, shared subexpressions, repeated derivatives, Hessians.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calculus/derivative_matrices.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/context.h"

namespace tovalix {
namespace {

// d/dx of sin(x + 1)·sin(x + 2)·…·sin(x + n): n terms of n factors each.
void BM_WideProduct(benchmark::State& state) {
    Context ctx;
    const Expr x = make_symbol(ctx, "x");
    std::vector<Expr> factors;
    for (long k = 1; k <= state.range(0); ++k) {
        factors.push_back(make_function_call(ctx, "sin", {make_add(ctx, {x, make_small_integer(ctx, k)})}));
    }
    const Expr f = make_mul(ctx, factors);
    for (auto _ : state) benchmark::DoNotOptimize(differentiate(ctx, f, "x"));
}
BENCHMARK(BM_WideProduct)->Arg(10)->Arg(100);

// A chain in which every level uses the level below twice: a tree of 2^n
// leaves but only n distinct nodes, differentiated once per distinct node.
void BM_SharedChain(benchmark::State& state) {
    Context ctx;
    Expr f = make_symbol(ctx, "x");
    for (long k = 0; k < state.range(0); ++k) {
        f = make_function_call(ctx, "sin", {make_mul(ctx, {f, make_function_call(ctx, "cos", {f})})});
    }
    for (auto _ : state) benchmark::DoNotOptimize(differentiate(ctx, f, "x"));
}
BENCHMARK(BM_SharedChain)->Arg(20)->Arg(200);

// The 8th derivative of x^x, each order differentiated from the last.
void BM_NthDerivative(benchmark::State& state) {
    Context ctx;
    const Expr x = make_symbol(ctx, "x");
    const Expr f = make_pow(ctx, x, x);
    for (auto _ : state) benchmark::DoNotOptimize(differentiate_n(ctx, f, "x", state.range(0)));
}
BENCHMARK(BM_NthDerivative)->Arg(4)->Arg(8);

// The n-th derivative of exp(x)*sin(x)^2*cos(x): like terms are collected
// after every step, so the work grows with n instead of doubling with it.
void BM_NthDerivativeOfTrigProduct(benchmark::State& state) {
    Context ctx;
    const Expr x = make_symbol(ctx, "x");
    const Expr f = make_mul(ctx, {make_function_call(ctx, "exp", {x}),
                                  make_pow(ctx, make_function_call(ctx, "sin", {x}), make_small_integer(ctx, 2)),
                                  make_function_call(ctx, "cos", {x})});
    const std::int64_t n = state.range(0);
    // Checked once: taking the order in two halves gives the same expression.
    if (!(differentiate_n(ctx, f, "x", n) == differentiate_n(ctx, differentiate_n(ctx, f, "x", n / 2), "x", n - n / 2))) {
        state.SkipWithError("the two ways to the n-th derivative differ");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(differentiate_n(ctx, f, "x", n));
    state.SetComplexityN(n);
}
BENCHMARK(BM_NthDerivativeOfTrigProduct)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Complexity()->Unit(benchmark::kMillisecond);

// Hessian of exp(x1·x2·…·xn)·(x1 + … + xn)^3 in n variables.
void BM_Hessian(benchmark::State& state) {
    Context ctx;
    std::vector<std::string> vars;
    std::vector<Expr> syms;
    for (long k = 1; k <= state.range(0); ++k) {
        vars.push_back("x" + std::to_string(k));
        syms.push_back(make_symbol(ctx, vars.back()));
    }
    const Expr f = make_mul(ctx, {make_function_call(ctx, "exp", {make_mul(ctx, syms)}),
                                  make_pow(ctx, make_add(ctx, syms), make_small_integer(ctx, 3))});
    for (auto _ : state) benchmark::DoNotOptimize(hessian_matrix(ctx, f, vars));
}
BENCHMARK(BM_Hessian)->Arg(4)->Arg(12);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

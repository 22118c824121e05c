// The integration stages on the S17 set (eighteen integrands, each answer checked on both signs of
// x by the antiderivative check) and on the give-up set (Int(f, x) or a verdict within a second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "expr/context.h"
#include "expr/text/parser.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integration_service.h"

namespace {

using namespace tovalix;

const char* const kS17[] = {
    "(x^2 + x - 1)/x^2*exp(x)", "(x - 1)/x^2*exp(x)", "exp(x)*sin(x)",   "sin(log(x))",          "log(x^2 + 1)",
    "x^3*sqrt(1 + x^2)",        "sqrt(1 + x^2)/x^4",  "sqrt(4 - x^2)",   "(1 + x^2)^(3/2)",      "x^2/sqrt(x^2 + 1)",
    "1/(x*sqrt(x^2 - 9))",      "sqrt(x^2 + 2*x)/x",  "sqrt(-x^2 + 2*x + 4)/x", "sqrt(x)/(1 + x)", "sec(x)^3",
    "sin(x)^2/cos(x)^4",        "log(x)/x^2",         "exp(2*x)/x",
};

const char* const kGiveUp[] = {
    "exp(x)*tan(x)", "sqrt(sin(x))", "sin(x)/(x + exp(x))", "sqrt(1 + x^4)", "log(x)*exp(x^2)",
    "1/sqrt(x^5 + x + 1)", "atan(x)*exp(x)", "log(sin(x))",
};

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// One pass outside the timed loops: each answer, its time, and the time of
// the final check alone.
void report() {
    int right = 0;
    double total = 0, check_total = 0;
    for (const char* text : kS17) {
        Context ctx;
        const Expr f = parse_expression(ctx, text);
        const auto t0 = std::chrono::steady_clock::now();
        const std::optional<Expr> F = integrate_checked(ctx, f, "x");
        const double t = seconds_since(t0);
        const auto t1 = std::chrono::steady_clock::now();
        const bool ok = F && is_antiderivative(ctx, *F, f, "x");
        const double c = seconds_since(t1);
        right += ok;
        total += t;
        check_total += c;
        std::printf("S17 %-28s %s %7.2f ms (check %5.2f ms)\n", text, ok ? "right " : "none  ", 1e3 * t, 1e3 * c);
    }
    std::printf("S17: %d of 18 right and checked, %.1f ms in all, one final check %.1f ms in all\n", right, 1e3 * total,
                1e3 * check_total);
    for (const char* text : kGiveUp) {
        Context ctx;
        const Expr f = parse_expression(ctx, text);
        const auto t0 = std::chrono::steady_clock::now();
        const std::optional<Expr> F = integrate_checked(ctx, f, "x");
        std::printf("give-up %-24s %s %7.2f ms\n", text, F ? "answered" : "Int(f, x)", 1e3 * seconds_since(t0));
    }
}

void BM_S17(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* text : kS17) {
            Context ctx;  // fresh, so no cache answers
            benchmark::DoNotOptimize(integrate_checked(ctx, parse_expression(ctx, text), "x"));
        }
    }
}
BENCHMARK(BM_S17)->Unit(benchmark::kMillisecond);

void BM_GiveUp(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* text : kGiveUp) {
            Context ctx;
            benchmark::DoNotOptimize(integrate_checked(ctx, parse_expression(ctx, text), "x"));
        }
    }
}
BENCHMARK(BM_GiveUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    report();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

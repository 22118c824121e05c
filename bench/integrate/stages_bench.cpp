// The integration stages on the S17 set (eighteen integrands, each answer checked on both signs of
// x by the antiderivative check) and on the give-up set (Int(f, x) or a verdict within a second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

// Milliseconds of one integrate_checked call on a fresh Context (parse and
// Context outside the time), the answer left in *answer.
double time_one(const char* text, std::optional<Expr>* answer, Context& ctx) {
    const Expr f = parse_expression(ctx, text);
    const auto t0 = std::chrono::steady_clock::now();
    *answer = integrate_checked(ctx, f, "x");
    return 1e3 * seconds_since(t0);
}

// The median over kRuns calls, each on a fresh Context.
constexpr int kRuns = 15;
double median_ms(const char* text) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        Context ctx;
        std::optional<Expr> F;
        times.push_back(time_one(text, &F, ctx));
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

// Outside the timed loops: each answer checked once more, its time (the
// first call of the process, which pays for tables built on first use, and
// the median of later calls), and the time of that extra check alone.
void report() {
    int right = 0;
    double total = 0;
    for (const char* text : kS17) {
        Context ctx;
        std::optional<Expr> F;
        const double first = time_one(text, &F, ctx);
        const auto t1 = std::chrono::steady_clock::now();
        const bool ok = F && is_antiderivative(ctx, *F, parse_expression(ctx, text), "x");
        const double c = 1e3 * seconds_since(t1);
        const double median = median_ms(text);
        right += ok;
        total += median;
        std::printf("S17 %-28s %s first %6.2f ms, median %6.2f ms (one check %5.2f ms)\n", text,
                    ok ? "right " : "none  ", first, median, c);
    }
    std::printf("S17: %d of 18 right and checked, medians %.1f ms in all\n", right, total);
    for (const char* text : kGiveUp) {
        Context ctx;
        std::optional<Expr> F;
        const double first = time_one(text, &F, ctx);
        std::printf("give-up %-24s %s first %6.2f ms, median %6.2f ms\n", text, F ? "answered" : "Int(f, x)", first,
                    median_ms(text));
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

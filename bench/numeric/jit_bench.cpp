// The bytecode evaluator against the same expressions as plain C++ and against the MPFR evaluator at 53 bits.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/jit_compile.h"
#include "numeric/jit_evaluate.h"
#include "numeric/numeric_eval.h"

namespace {

using namespace tovalix;

constexpr int kPoints = 1000000;

// x^20 + 2 x^19 + ... + 21, written as users do.
std::string degree20_text() {
    std::string s;
    // Each term is (21 - k)*x^k for k from 20 down to 0, with " + " only before terms after the
    // first, so the text reads "1*x^20 + 2*x^19 + ... + 21*x^0", matching degree20_cpp.
    for (int k = 20; k >= 0; --k) s += (k < 20 ? " + " : "") + std::to_string(21 - k) + "*x^" + std::to_string(k);
    return s;
}

double degree20_cpp(double x) {
    double r = 1;
    // Horner's rule: r starts at the leading coefficient 1, then k = 19 adds 2, k = 18 adds 3, and
    // k = 0 adds 21, the same polynomial the text spells out.
    for (int k = 19; k >= 0; --k) r = r * x + (21 - k);
    return r;
}

double mixed_cpp(double x) { return std::sin(x) * std::exp(-x * x) + std::sqrt(x); }

struct Case {
    std::string text;
    double (*cpp)(double);
};

const Case kCases[] = {{degree20_text(), degree20_cpp}, {"sin(x)*exp(-x^2) + sqrt(x)", mixed_cpp}};

// Maps i in [0, kPoints) onto [0.25, 0.75); every point is positive, so sqrt(x) in the mixed case
// stays real.
double point(int i) { return 0.25 + 0.5 * static_cast<double>(i) / kPoints; }

// The answer is checked once, outside the timed loop.
void check(const JitEvaluator& ev, double (*cpp)(double)) {
    // A stride of 9973 over a million points samples 101 of them (i = 0 up to 997300), each
    // against a relative tolerance of 1e-12.
    for (int i = 0; i < kPoints; i += 9973) {
        const double x = point(i), a = ev(&x), b = cpp(x);
        if (std::fabs(a - b) > 1e-12 * std::fabs(b)) {
            std::fprintf(stderr, "bytecode %.17g, C++ %.17g at %g\n", a, b, x);
            std::abort();
        }
    }
}

void BM_Bytecode(benchmark::State& state) {
    Context ctx;
    const Case& c = kCases[state.range(0)];
    // Parsing and compiling happen once, before the check and the timed loop, so only evaluation
    // is timed.
    JitEvaluator ev(jit_compile(ctx, parse_expression(ctx, c.text)));
    check(ev, c.cpp);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kPoints; ++i) {
            const double x = point(i);
            sum += ev(&x);
        }
        // The running sum keeps every evaluation's result in use, so none can be dropped.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Bytecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainCpp(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kPoints; ++i) {
            double x = point(i);
            // Hiding x from the optimizer stops it from folding or hoisting the inlined C++
            // function out of the loop.
            benchmark::DoNotOptimize(x);
            sum += c.cpp(x);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainCpp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_JitEvaluateByName(benchmark::State& state) {
    Context ctx;
    const JitProgram p = jit_compile(ctx, parse_expression(ctx, kCases[state.range(0)].text));
    std::unordered_map<std::string, double> b{{"x", 0.5}};
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kPoints / 100; ++i) {
            // The variable is assigned by name in the map for each point, so the name lookup is
            // part of what is timed.
            b["x"] = point(i);
            sum += jit_evaluate(p, b);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("10^4 evaluations");
}
BENCHMARK(BM_JitEvaluateByName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The MPFR evaluator at 53 bits on 1/1000 of the points.
void BM_EvaluateBigfloat53(benchmark::State& state) {
    Context ctx;
    const Expr e = parse_expression(ctx, kCases[state.range(0)].text);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kPoints / 1000; ++i) {
            // Every 1000th point is used, so the thousand evaluations cover the same [0.25, 0.75)
            // range as the other benchmarks.
            sum += evaluate_bigfloat(e, {{"x", BigFloat(point(i * 1000), 53)}}, 53).to_double();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("10^3 evaluations");
}
BENCHMARK(BM_EvaluateBigfloat53)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Timings of Dedekind's η and Klein's j through the numeric evaluator, at 77 and 1000 digits
// (256 and 3322 bits), from the expression as vpa receives it: τ read as a complex number,
// walked into the fundamental domain, the value confirmed by two precisions. Each value is
// checked once against its closed form before it is timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/numeric_eval.h"

namespace tovalix {
namespace {

// The value of `text` to `digits` digits, which must print as `expected` does.
void check_same(Context& ctx, const std::string& text, const std::string& expected, std::size_t digits) {
    const std::string v = evaluate_numeric_text(parse_expression(ctx, text), {}, digits);
    const std::string w = evaluate_numeric_text(parse_expression(ctx, expected), {}, digits);
    if (v != w) {
        std::fprintf(stderr, "modular_functions_bench: %s is %s, not %s\n", text.c_str(), v.c_str(), w.c_str());
        std::abort();
    }
}

void run(benchmark::State& state, const char* text, const char* closed_form) {
    const auto digits = static_cast<std::size_t>(state.range(0));
    Context ctx;
    check_same(ctx, text, closed_form, digits);
    const Expr e = parse_expression(ctx, text);
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_numeric_text(e, {}, digits));
}

void BM_VpaDedekindEtaOfI(benchmark::State& state) { run(state, "DedekindEta(I)", "Gamma(1/4)/(2*pi^(3/4))"); }

// τ = (1 + √-163)/2 has the class number one j = -640320^3, and lies past the
// right edge of the fundamental domain.
void BM_VpaKleinJHeegner(benchmark::State& state) {
    run(state, "KleinJ((1 + sqrt(-163))/2)", "-640320^3");
}

// The value 0 at e^(2πi/3) is confirmed only as noise at the evaluator's precision ceiling.
void BM_VpaKleinJZero(benchmark::State& state) { run(state, "KleinJ((1 + sqrt(-3))/2)", "0"); }

BENCHMARK(BM_VpaDedekindEtaOfI)->Arg(77)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VpaKleinJHeegner)->Arg(77)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VpaKleinJZero)->Arg(77)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

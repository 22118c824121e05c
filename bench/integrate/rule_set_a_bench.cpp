// Twenty textbook integrals answered by the rule table (set A), as `int` answers them: each answer is
// checked once outside the timed loop by a finite difference on both sides of 0; then the time of the set
// in one process, and the cost of a walk of the table in which every slot declines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/integrate/integration_set_report.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "integrate/integration_service.h"
#include "integrate/rule_table.h"

namespace {

using namespace tovalix;

const char* const kSetA[] = {
    "x*sin(x)",          "sinh(x)^5",          "exp(3*x+1)",           "1/(x+3)",
    "atan(2*x+1)",       "x*exp(2*x)*sin(3*x)", "1/(x^2*sqrt(1+x^2))", "atan(sqrt(x))",
    "asin(x)/sqrt(1-x^2)", "log(x)/(1+2*x)",    "x^2*exp(2*x)*cos(3*x)", "sin(x)*log(x)",
    "3*x^2*cos(x^3)",    "(4+9*x^2)^(-3/2)",   "tanh(2*x)^4",          "sech(x)*tanh(x)^3",
    "sin(x)^5/cos(x)",   "x*sec(x)*tan(x)",    "exp(x)*erf(x)",        "sinh(2*x)*cosh(3*x)",
};

void BM_SetA(benchmark::State& state) {
    for (auto _ : state) bench_support::integrate_set_in_fresh_context(kSetA);
}
BENCHMARK(BM_SetA)->Unit(benchmark::kMillisecond);

// A walk of all 80 slots with no rule answering: a single call that every
// slot rejects at its first test, and a product that the substitution slots
// differentiate before they decline.
void BM_WalkAllDecline(benchmark::State& state) {
    Context ctx;
    const Expr f = parse_expression(ctx, state.range(0) == 0 ? "sin(sin(x))" : "x*sin(sin(x))*log(log(x))");
    if (apply_integration_rule_table(ctx, f, "x").method != "no basic rule matched") {
        state.SkipWithError("a rule answered");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(apply_integration_rule_table(ctx, f, "x"));
}
BENCHMARK(BM_WalkAllDecline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    tovalix::bench_support::report_integration_set("A", kSetA);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Set B of the integration rule table: 24 textbook integrands answered by the closed-form rules
// (trigonometric tables, error functions, atan forms, inverse trigonometric, logarithmic,
// polylogarithmic and exponential rules), each answer checked once outside the timed loop by a
// finite difference on both sides of 0, and the whole set timed in one process as int answers it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/integrate/integration_set_report.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "integrate/integration_service.h"

namespace {

using namespace tovalix;

const char* const kSetB[] = {
    "tan(x)",          "sec(x)*tan(x)",        "sin(x)^2*cos(x)^2",    "sin(x)^2*cos(x)^3",
    "1/(2 + cos(x))",  "1/(1 + cos(x))",       "1/(2 + 3*tan(x))",     "erf(x)^2",
    "x*erf(x)",        "atan(x)",              "asin(x)^2",            "x*atan(x)^2",
    "log(x)^3",        "x^2*log(x)^3",         "exp(2*x)*log(x)",      "log(1 + 2*x)/x",
    "x^4*exp(-x^2)",   "x^3*exp(2*x)",         "exp(3*x)*cos(2*x)^2",  "sin(x)/(1 + cos(x)^2)",
    "1/(1 + exp(x))",  "exp(x)/(1 + exp(x))",  "atan(x)/(1 + x^2)",    "1/sqrt(x*(1 - x))",
};

// What int does for the whole set: integrate, check, in a fresh Context.
void BM_RuleSetB(benchmark::State& state) {
    for (auto _ : state) bench_support::integrate_set_in_fresh_context(kSetB);
    state.counters["integrals/s"] =
        benchmark::Counter(static_cast<double>(std::size(kSetB) * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RuleSetB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    tovalix::bench_support::report_integration_set("B", kSetB);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

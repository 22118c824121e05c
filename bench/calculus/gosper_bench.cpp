// Benchmark of Gosper summation: a textbook set of 30 indefinite sums, the answers checked before timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calculus/summation_recurrence.h"
#include "tests/support/library_services.h"
#include "expr/context.h"
#include "expr/text/parser.h"

namespace tovalix {
namespace {

struct TextbookSum {
    const char* term;
    bool summable;  // a hypergeometric antidifference exists (order 0)
};

// binomial(a, b) is written through factorials. x^k, k·x^k and
// (-1)^k·binomial(n, k) need coefficients in Q(x) or Q(n) and are refused;
// 1/k, 1/k², 1/(k²+1), k!, 1/k!, binomial(n, k) and H_k have no
// hypergeometric antidifference.
constexpr TextbookSum kTextbookSums[] = {
    {"k", true},
    {"k^2", true},
    {"k^3", true},
    {"1/(k*(k+1))", true},
    {"1/(k*(k+2))", true},
    {"1/(k*(k+3))", true},
    {"1/((2*k-1)*(2*k+1))", true},
    {"k/((k+1)*(k+2)*(k+3))", true},
    {"1/(k*(k+1)*(k+2))", true},
    {"(2*k+1)/(k^2*(k+1)^2)", true},
    {"1/k", false},
    {"1/k^2", false},
    {"1/(k^2+1)", false},
    {"1/(k*(k+12))", true},
    {"2^k", true},
    {"k*2^k", true},
    {"k^2*2^k", true},
    {"k^3*2^k", true},
    {"k*factorial(k)", true},
    {"(-1)^k*k", true},
    {"x^k", false},
    {"k*x^k", false},
    {"(4*k+1)*factorial(k)/factorial(2*k+1)", true},
    {"factorial(2*k)/(factorial(k)^2*4^k)", true},
    {"(-1)^k*factorial(n)/(factorial(k)*factorial(n-k))", false},
    {"factorial(n)/(factorial(k)*factorial(n-k))", false},
    {"factorial(k)", false},
    {"1/factorial(k)", false},
    {"factorial(k)/(2*factorial(k-2))", true},
    {"Harmonic(k)", false},
};

bool gosper_summable(const SummationRecurrence& r) { return r.success && r.order == 0; }

void BM_TextbookSums(benchmark::State& state) {
    testing::register_layer_services();
    Context ctx;
    std::vector<Expr> terms;
    for (const TextbookSum& s : kTextbookSums) terms.push_back(parse_expression(ctx, s.term));
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (gosper_summable(gosper_sum(ctx, terms[i], "n", "k")) != kTextbookSums[i].summable) {
            state.SkipWithError((std::string("wrong verdict for ") + kTextbookSums[i].term).c_str());
            return;
        }
    }
    for (auto _ : state) {
        // Every run starts without the simplifier's memory of the last one.
        state.PauseTiming();
        ctx.clear_caches();
        state.ResumeTiming();
        int found = 0;
        for (const Expr& t : terms) found += gosper_summable(gosper_sum(ctx, t, "n", "k"));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_TextbookSums)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

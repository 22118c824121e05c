// A set of 22 definite integrals (closed forms, improper integrals, divergent ones) through
// sym_int_def_text; every answer is checked once, outside the timed loop, against its value at
// 30 digits or its divergence verdict.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "base/bigfloat.h"
#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/text_entry_points.h"
#include "numeric/numeric_eval.h"
#include "tests/integrate/definite_test_support.h"

namespace {

using namespace tovalix;

// One integral of the set: integrand, bounds and expected result as text, passed unchanged to both
// entry points, with x as the variable.
struct SetCase {
    const char* f;
    const char* a;
    const char* b;
    const char* expected;  // the value, "inf", or "diverges"
};

constexpr SetCase kSet[] = {
    {"exp(-x^2)", "-inf", "inf", "sqrt(Pi)"},
    {"sin(x)/x", "0", "inf", "Pi/2"},
    {"x^3*exp(-x)", "0", "inf", "6"},
    {"1/(1 + x^2)", "0", "inf", "Pi/2"},
    {"x/(exp(x) - 1)", "0", "inf", "Pi^2/6"},
    {"exp(-x)*sin(x)", "0", "inf", "1/2"},
    {"1/(x^4 + 1)", "0", "inf", "Pi/(2*sqrt(2))"},
    {"log(x)/(1 + x)", "0", "1", "-Pi^2/12"},
    {"1/sqrt(x)", "0", "1", "2"},
    {"log(x)", "0", "1", "-1"},
    {"log(1 + x)/x", "0", "1", "Pi^2/12"},
    {"atan(x)/x", "0", "1", "Catalan"},
    {"log(sin(x))", "0", "Pi/2", "-Pi*log(2)/2"},
    {"1/(2 + cos(x))", "0", "2*Pi", "2*Pi/sqrt(3)"},
    {"sqrt(1 - x^2)", "-1", "1", "Pi/2"},
    {"1/x^2", "1", "inf", "1"},
    {"x^2*exp(-x^2)", "-inf", "inf", "sqrt(Pi)/2"},
    {"sin(x)^2", "0", "Pi", "Pi/2"},
    {"1/x", "0", "1", "inf"},
    {"1/(x - 1)^2", "0", "inf", "inf"},
    {"sec(x)^2", "0", "Pi", "inf"},
    {"1/(x^2 - 1)", "0", "inf", "diverges"},
};

// Right, wrong or unanswered, from the throwing text function (the exported
// one answers its input on every failure, a divergence without sign included).
void report_answers() {
    int right = 0, wrong = 0, unanswered = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const SetCase& c : kSet) {
        std::string answer, message;
        try {
            // The throwing entry point; on failure the answer stays empty and the error text is
            // kept for classifying and printing.
            answer = core::integrate_definite(c.f, "x", c.a, c.b);
        } catch (const Error& e) {
            message = e.what();
        }
        const std::string expected = c.expected;
        // An answer counts as given whenever the returned text is non-empty, right or not.
        bool ok = false, answered = !answer.empty();
        if (expected == "diverges") {
            // rfind(..., 0) == 0 is a prefix test. A divergence error counts as answered here, but
            // it is right only when no value came back at all.
            answered = answered || message.rfind("the integral diverges", 0) == 0;
            ok = answer.empty() && message.rfind("the integral diverges", 0) == 0;
        } else if (expected == "inf") {
            // Compared as text, so an answer such as "-inf" or an equivalent expression counts as
            // wrong.
            ok = answer == "inf";
        } else if (answered && answer != "inf" && answer != "-inf") {
            try {
                // Both texts are parsed and evaluated with precision argument 128 and must agree
                // to 30 digits. For example, "Pi/2" against an answer of "Pi/2 + 1e-40" passes.
                const BigFloat v = evaluate_numeric_bigfloat(core::core_parse(answer), {}, 128);
                const BigFloat w = evaluate_numeric_bigfloat(core::core_parse(expected), {}, 128);
                ok = test_support::agree_to_digits(v, w, 30);
            } catch (const Error&) {
                ok = false;
            }
        }
        if (ok) {
            ++right;
        } else if (answered) {
            ++wrong;
            // Answer and message are printed back to back; for a given answer the message is
            // empty.
            std::printf("wrong: %s on [%s, %s]: %s%s\n", c.f, c.a, c.b, answer.c_str(), message.c_str());
        } else {
            ++unanswered;
            std::printf("unanswered: %s on [%s, %s]: %s\n", c.f, c.a, c.b, message.c_str());
        }
    }
    // Time of this single checking pass, apart from the benchmark's own timing.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("set of %zu: %d right, %d wrong, %d unanswered, %.2f s for one pass\n", std::size(kSet), right, wrong,
                unanswered, seconds);
}

void BM_DefiniteSet(benchmark::State& state) {
    // The timed loop uses the exported text function, whose results go unchecked here.
    for (auto _ : state)
        for (const SetCase& c : kSet) benchmark::DoNotOptimize(sym_int_def_text(c.f, "x", c.a, c.b));
}
BENCHMARK(BM_DefiniteSet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Runs before the benchmark flags are parsed, so every invocation prints the tally, even one
    // whose filter selects no benchmark.
    report_answers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Throughput of parsing (tokenize, build, intern) and printing a 1 MB sum of random products and powers.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "expr/context.h"
#include "expr/text/c_printer.h"
#include "expr/text/infix_printer.h"
#include "expr/text/latex_printer.h"
#include "expr/text/parser.h"
#include "expr/text/tokenizer.h"

namespace tovalix {
namespace {

// About `bytes` of text: terms such as 417*x3^2*y^7*b or 5/9*z*w^11, joined by + and -.
std::string random_sum(std::size_t bytes, unsigned seed) {
    // A fixed seed makes the generated text the same on every run.
    std::mt19937 rng(seed);
    // Both bounds are inclusive, and each draw makes a new distribution over the shared engine.
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char* const names[] = {"x", "y", "z", "w", "a", "b", "c", "t", "x1", "x2", "x3", "alpha", "beta"};
    std::string text;
    text.reserve(bytes + 64);
    // The loop stops once the size reaches bytes, so the last term can overshoot; the longest term
    // is 3 + 3 + 3 + 4 * 9 = 45 characters (" - ", "999", "/97", four "*alpha^12"), within the 64
    // reserved.
    while (text.size() < bytes) {
        // About one separator in three is a minus.
        if (!text.empty()) text += uniform(0, 2) == 0 ? " - " : " + ";
        text += std::to_string(uniform(1, 999));
        // One coefficient in four gets a denominator from 2 to 97.
        if (uniform(0, 3) == 0) text += "/" + std::to_string(uniform(2, 97));
        const int factors = uniform(1, 4);
        for (int f = 0; f < factors; ++f) {
            text += '*';
            // The range 0..12 covers all 13 names.
            text += names[uniform(0, 12)];
            // About half the factors get an exponent from 2 to 12.
            if (uniform(0, 1)) text += "^" + std::to_string(uniform(2, 12));
        }
    }
    return text;
}

// The function-local static is built once on first use and shared by every benchmark; 1 << 20 asks
// for at least 1,048,576 bytes.
const std::string& text_1mb() {
    static const std::string text = random_sum(1 << 20, 42);
    return text;
}

void BM_Tokenize(benchmark::State& state) {
    const std::string& text = text_1mb();
    for (auto _ : state) {
        // A new Lexer per iteration, with tokenize collecting every token into its result.
        Lexer lexer(text);
        benchmark::DoNotOptimize(lexer.tokenize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

// The scan the parser makes: tokens one at a time, none stored.
void BM_Scan(benchmark::State& state) {
    const std::string& text = text_1mb();
    for (auto _ : state) {
        Lexer lexer(text);
        // check walks the whole text without keeping tokens; reading pos afterwards gives
        // DoNotOptimize a value that depends on the scan.
        lexer.check();
        benchmark::DoNotOptimize(lexer.pos());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

// Every iteration parses into a fresh Context, so every node is created and interned.
void BM_ParseIntern(benchmark::State& state) {
    const std::string& text = text_1mb();
    for (auto _ : state) {
        // Context creation and destruction are kept out of the timing.
        state.PauseTiming();
        auto ctx = std::make_unique<Context>();
        state.ResumeTiming();
        Expr e = parse_expression(*ctx, text);
        benchmark::DoNotOptimize(e.get());
        state.PauseTiming();
        // e is released before ctx is reset, so no Expr is still held when its Context is
        // destroyed.
        e = Expr();
        ctx.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseIntern)->Unit(benchmark::kMillisecond);

// The same text parsed again into one Context: every node is found interned.
void BM_ParseReinterned(benchmark::State& state) {
    const std::string& text = text_1mb();
    Context ctx;
    // keep holds the first parse, so every node stays interned while the loop parses the same text
    // again.
    Expr keep = parse_expression(ctx, text);
    for (auto _ : state) benchmark::DoNotOptimize(parse_expression(ctx, text).get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseReinterned)->Unit(benchmark::kMillisecond);

// Parses once and times only the printer; the byte count comes from the last output, since every
// iteration prints the same expression.
template <class Print>
void print_bench(benchmark::State& state, Print print) {
    Context ctx;
    Expr e = parse_expression(ctx, text_1mb());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = print(ctx, e);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_PrintInfix(benchmark::State& state) {
    print_bench(state, [](Context&, const Expr& e) { return expr_to_string(e); });
}
BENCHMARK(BM_PrintInfix)->Unit(benchmark::kMillisecond);

void BM_PrintLatex(benchmark::State& state) {
    // The LaTeX printer takes the context's function registry, which the other printers do not
    // need.
    print_bench(state, [](Context& ctx, const Expr& e) { return expr_to_latex(e, ctx.function_registry()); });
}
BENCHMARK(BM_PrintLatex)->Unit(benchmark::kMillisecond);

void BM_PrintC(benchmark::State& state) {
    print_bench(state, [](Context&, const Expr& e) { return expr_to_ccode(e); });
}
BENCHMARK(BM_PrintC)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

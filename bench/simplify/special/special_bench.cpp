// Benchmarks: one round of the special-function passes, orthogonal polynomials of high degree, numeric evaluation.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "expr/context.h"
#include "expr/text/parser.h"
#include "simplify/canonical_simplify.h"
#include "numeric/numeric_eval.h"
#include "simplify/special/series_inverse.h"
#include "simplify/special/special_passes.h"

namespace tovalix {
namespace {

// The passes on head + x^0*fn(y0) + ... + x^(n-1)*fn(y(n-1)), n the benchmark's argument.
void time_special_passes(benchmark::State& state, std::string text, const char* fn) {
    // A fresh Context per benchmark: the parsed and simplified expression lives only in this call.
    Context ctx;
    // With argument n the text gains n terms. For n = 2 and fn "sin" it gains " + x^0*sin(y0) +
    // x^1*sin(y1)". With n = 0 the head stays alone.
    for (long i = 0; i < state.range(0); ++i)
        text += " + x^" + std::to_string(i) + "*" + fn + "(y" + std::to_string(i) + ")";
    // Parsing and canonical simplification run once, before timing. Each iteration then applies
    // the special passes to the same simplified expression e.
    Expr e = canonical_simplify(ctx, parse_expression(ctx, text));
    // DoNotOptimize keeps each pass result alive, so the call is not dropped as unused.
    for (auto _ : state) benchmark::DoNotOptimize(apply_special_passes(ctx, e));
}

// A sum of many terms, a few of which hold special-function calls.
void BM_SpecialPassesOnWideSum(benchmark::State& state) {
    // The head holds three special-function calls. The 100 or 1000 added sin terms widen the sum
    // around them.
    time_special_passes(state, "Gamma(5/2) + BesselJ(3/2, y) + Hypergeometric2F1(-3, 1/2, 5/2, z)", "sin");
}
BENCHMARK(BM_SpecialPassesOnWideSum)->Arg(100)->Arg(1000);

// An expression without any special function: the passes only test for one.
void BM_SpecialPassesNothingToDo(benchmark::State& state) { time_special_passes(state, "1", "exp"); }
// Head "1" plus 1000 exp terms: the timed work is the scan over the sum, with no special call to
// rewrite.
BENCHMARK(BM_SpecialPassesNothingToDo)->Arg(1000);

void BM_ChebyshevOfHighDegree(benchmark::State& state) {
    Context ctx;
    // The degree comes from the argument: Arg(50) parses "ChebyshevT(50)". The expression is not
    // simplified before the timed pass.
    Expr e = parse_expression(ctx, "ChebyshevT(" + std::to_string(state.range(0)) + ")");
    for (auto _ : state) benchmark::DoNotOptimize(simplify_pass_orthogonal_polynomials(ctx, e));
}
BENCHMARK(BM_ChebyshevOfHighDegree)->Arg(50)->Arg(500);

void BM_NumericEvaluation(benchmark::State& state) {
    Context ctx;
    Expr e = parse_expression(ctx, "Hypergeometric2F1(1/3, 2/3, 5/4, x) + AiryBi(-x*20) + Erfi(x) + Zeta(3)*exp(-x)");
    // x is bound once to a BigFloat built from "0.7" with 64 as its second argument. Separately,
    // the bits from Arg (53, 256 or 1024) go to evaluate_numeric_bigfloat.
    BigFloatValues v{{"x", BigFloat("0.7", 64)}};
    const auto bits = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_numeric_bigfloat(e, v, bits));
}
BENCHMARK(BM_NumericEvaluation)->Arg(53)->Arg(256)->Arg(1024);

void BM_NumericDouble(benchmark::State& state) {
    Context ctx;
    Expr e = parse_expression(ctx, "sin(x)^2 + cos(x)*exp(-x/3) + Gamma(x + 1/2)");
    // Double-precision evaluation has no argument, so one run covers it.
    NumericValues v{{"x", 1.25}};
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_numeric(e, v));
}
BENCHMARK(BM_NumericDouble);

// The decimal text of an MPFR value at 4000 bits: the reference the
// evaluator's 1000 digits are checked against before timing.
std::string reference_digits(const std::function<void(mpfr_ptr)>& f, std::size_t digits) {
    // 1000 decimal digits need about 1000·log2(10) ≈ 3322 bits. A 4000-bit reference therefore has
    // bits to spare before to_string cuts it to the requested digits.
    BigFloat r(4000);
    // f writes the reference value straight into r through its MPFR pointer.
    f(r.get());
    return r.to_string(digits);
}

void check_digits(const std::string& got, const std::string& expected) {
    // The throw leaves the benchmark function before its timed loop. Only the first 40 characters
    // of the wrong text go into the message.
    if (got != expected) throw std::runtime_error("wrong digits: " + got.substr(0, 40));
}

// Zeta at an integer to 1000 digits.
void BM_ZetaThreeTo1000Digits(benchmark::State& state) {
    Context ctx;
    Expr e = parse_expression(ctx, "Zeta(3)");
    // The digits are compared once, before timing. The loop below then repeats the same call with
    // the empty value set.
    check_digits(evaluate_numeric_text(e, {}, 1000),
                 reference_digits([](mpfr_ptr r) { mpfr_zeta_ui(r, 3, MPFR_RNDN); }, 1000));
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_numeric_text(e, {}, 1000));
}
BENCHMARK(BM_ZetaThreeTo1000Digits)->Unit(benchmark::kMillisecond);

// Gamma at a rational to 1000 digits.
void BM_GammaOneThirdTo1000Digits(benchmark::State& state) {
    Context ctx;
    Expr e = parse_expression(ctx, "Gamma(1/3)");
    check_digits(evaluate_numeric_text(e, {}, 1000), reference_digits(
                                                        [](mpfr_ptr r) {
                                                            // x starts as 1 at 4100 bits and is divided by 3, so
                                                            // 1/3 is rounded finer than the 4000-bit result.
                                                            // Gamma is then rounded once into r.
                                                            BigFloat x(1L, 4100);
                                                            mpfr_div_ui(x.get(), x.get(), 3, MPFR_RNDN);
                                                            mpfr_gamma(r, x.get(), MPFR_RNDN);
                                                        },
                                                        1000));
    for (auto _ : state) benchmark::DoNotOptimize(evaluate_numeric_text(e, {}, 1000));
}
BENCHMARK(BM_GammaOneThirdTo1000Digits)->Unit(benchmark::kMillisecond);

void BM_SeriesInverse(benchmark::State& state) {
    Context ctx;
    Expr f = parse_expression(ctx, "1 + a*x - x^2 + 3*x^3");
    const auto n = static_cast<unsigned>(state.range(0));
    // The argument n (20 or 100) is passed as series_inverse's last argument, with "x" as the
    // variable. The symbol a stays symbolic.
    for (auto _ : state) benchmark::DoNotOptimize(series_inverse(ctx, f, "x", n));
}
BENCHMARK(BM_SeriesInverse)->Arg(20)->Arg(100);

}  // namespace
}  // namespace tovalix
// BENCHMARK_MAIN supplies main, which runs every registration above.
BENCHMARK_MAIN();

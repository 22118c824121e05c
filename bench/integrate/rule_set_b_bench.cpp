// Set B of the integration rule table: 24 textbook integrands answered by the closed-form rules
// (trigonometric tables, error functions, atan forms, inverse trigonometric, logarithmic,
// polylogarithmic and exponential rules), each answer checked once outside the timed loop by a
// finite difference on both sides of 0, and the whole set timed in one process as int answers it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "base/bigfloat.h"
#include "base/error.h"
#include "base/rational.h"
#include "expr/context.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "integrate/integration_service.h"
#include "simplify/special/numeric_eval.h"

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

constexpr std::size_t kBits = 160;

std::optional<BigFloat> value_at(const Expr& e, const Rational& x) {
    BigFloatValues at;
    at.emplace("x", BigFloat(x, kBits));
    try {
        BigFloat v = evaluate_numeric_bigfloat(e, at, kBits);
        if (!v.is_finite()) return std::nullopt;
        return v;
    } catch (const Error&) {
        return std::nullopt;
    }
}

// F' = f by a five-point central difference (step 2^-30) at points on both
// sides of 0; points where either side is not real are skipped, and at least
// one point on each side where f is real there must agree.
bool differences_agree(const Expr& F, const Expr& f) {
    static const Rational points[] = {Rational(-27, 10), Rational(-6, 5), Rational(-3, 10), Rational(-1, 20),
                                      Rational(1, 20),   Rational(3, 10), Rational(4, 5),   Rational(17, 10),
                                      Rational(29, 10)};
    const Rational h(mpz_class(1), mpz_class(1) << 30);
    int negative = 0, positive = 0;
    bool negative_defined = false;
    for (const Rational& x : points) {
        const auto fx = value_at(f, x);
        if (!fx) continue;
        if (x.is_negative()) negative_defined = true;
        const auto a = value_at(F, x - Rational(2) * h), b = value_at(F, x - h), c = value_at(F, x + h),
                   d = value_at(F, x + Rational(2) * h);
        if (!a || !b || !c || !d) return false;  // f is real here, so F must be too
        const BigFloat deriv = (*a - *d + BigFloat(8L, kBits) * (*c - *b)) / (BigFloat(12L, kBits) * BigFloat(h, kBits));
        if (std::abs((deriv - *fx).to_double()) > 1e-20 * (1 + std::abs(fx->to_double()))) return false;
        (x.is_negative() ? negative : positive) += 1;
    }
    return positive > 0 && (negative > 0 || !negative_defined);
}

void report_set() {
    Context ctx;
    int right = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const char* text : kSetB) {
        const Expr f = parse_expression(ctx, text);
        const std::optional<Expr> F = integrate_checked(ctx, f, "x");
        const bool ok = F && differences_agree(*F, f);
        right += ok;
        std::printf("%-24s %s %s\n", text, ok ? "right" : "WRONG", F ? expr_to_string(*F).c_str() : "Int");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("set B: %d of %zu right on both signs of x (%.3f s with the differences)\n", right, std::size(kSetB),
                seconds);
}

// What int does for the whole set: integrate, check, in a fresh Context.
void BM_RuleSetB(benchmark::State& state) {
    for (auto _ : state) {
        Context round;
        for (const char* text : kSetB) benchmark::DoNotOptimize(integrate_checked(round, parse_expression(round, text), "x"));
    }
    state.counters["integrals/s"] =
        benchmark::Counter(static_cast<double>(std::size(kSetB) * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RuleSetB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    report_set();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

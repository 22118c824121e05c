// The batch of 15 Laplace and 10 inverse Laplace transforms through the text
// commands (parse, transform, print), as a user's session runs them; every
// answer is checked once, outside the timed loop, against its known closed
// form at two points.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/bigfloat.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "numeric/numeric_eval.h"

namespace {

using namespace tovalix;

// Each Case pairs a command input with its closed-form answer in the other variable; both strings
// are later parsed by core_parse, so each must be valid command text.
struct Case {
    const char* input;
    const char* expected;
};

// Forward transforms in t, each checked at s = 3 and s = 5; the comparison is numeric, so an
// answer only has to match in value, not in printed form (sin(t)*cos(t) is listed as 1/(s^2 + 4)).
constexpr Case kLaplace[] = {
    {"5", "5/s"},
    {"t^2", "2/s^3"},
    {"t*exp(2*t)", "1/(s - 2)^2"},
    {"exp(-2*t)", "1/(s + 2)"},
    {"sin(3*t)", "3/(s^2 + 9)"},
    {"cos(2*t)", "s/(s^2 + 4)"},
    {"sinh(2*t)", "2/(s^2 - 4)"},
    {"cosh(t)", "s/(s^2 - 1)"},
    {"t^2*exp(-3*t)", "2/(s + 3)^3"},
    {"exp(t)*sin(2*t)", "2/((s - 1)^2 + 4)"},
    {"t^6*sin(t)", "720*(7*s^6 - 35*s^4 + 21*s^2 - 1)/(s^2 + 1)^7"},
    {"sin(t)*cos(t)", "1/(s^2 + 4)"},
    {"cos(t)*cos(3*t)", "(s/(s^2 + 4) + s/(s^2 + 16))/2"},
    {"sin(2*t)^2", "(1/s - s/(s^2 + 16))/2"},
    {"exp(t)*sin(t)*cos(t)", "1/((s - 1)^2 + 4)"},
};

// Inverse transforms in s, each checked numerically at t = 0.5 and t = 2.
constexpr Case kInverse[] = {
    {"1/s^3", "t^2/2"},
    {"6/s^4", "t^3"},
    {"1/(s - 2)", "exp(2*t)"},
    {"1/(s + 3)", "exp(-3*t)"},
    {"1/(s - 1)^3", "t^2*exp(t)/2"},
    {"1/(s^2 + 4)", "sin(2*t)/2"},
    {"3*s/(s^2 + 9)", "3*cos(3*t)"},
    {"1/(s^2 - 4)", "sinh(2*t)/2"},
    {"1/(s^2 + 2*s + 5)", "exp(-t)*sin(2*t)/2"},
    {"s/(s^2 + 2*s + 5)", "exp(-t)*(cos(2*t) - sin(2*t)/2)"},
};

// Parses the text afresh, binds the one named variable to x at 128 bits and evaluates at that
// precision before narrowing to double.
double value_at(const std::string& text, const char* var, double x) {
    BigFloatValues values;
    values.emplace(var, BigFloat(x, 128));
    return evaluate_numeric_bigfloat(core::core_parse(text), values, 128).to_double();
}

// Mixed tolerance: near b = 0 it is about 1e-12 absolute, and for large b it is relative; for b =
// 100 the allowed gap is 1e-12 * 101 = 1.01e-10.
bool agrees(const std::string& answer, const char* expected, const char* var, double x) {
    const double a = value_at(answer, var, x), b = value_at(expected, var, x);
    return std::abs(a - b) <= 1e-12 * (1 + std::abs(b));
}

void check_answers() {
    int wrong = 0;
    for (const Case& c : kLaplace) {
        const std::string answer = core::laplace(c.input, "t");
        // An answer must agree at both points; a failure is printed and counted rather than
        // stopping at once, so every wrong case is reported in one run.
        if (!agrees(answer, c.expected, "s", 3) || !agrees(answer, c.expected, "s", 5)) {
            std::fprintf(stderr, "laplace(%s) = %s, expected %s\n", c.input, answer.c_str(), c.expected);
            ++wrong;
        }
    }
    for (const Case& c : kInverse) {
        const std::string answer = core::ilaplace(c.input, "s");
        if (!agrees(answer, c.expected, "t", 0.5) || !agrees(answer, c.expected, "t", 2)) {
            std::fprintf(stderr, "ilaplace(%s) = %s, expected %s\n", c.input, answer.c_str(), c.expected);
            ++wrong;
        }
    }
    // Exits only after all 25 cases have been tried.
    if (wrong != 0) std::exit(1);
}

// One iteration is the whole batch of 25 commands, so the reported time is per batch;
// DoNotOptimize keeps each result from being discarded.
void BM_LaplaceBatch(benchmark::State& state) {
    for (auto _ : state) {
        for (const Case& c : kLaplace) benchmark::DoNotOptimize(core::laplace(c.input, "t"));
        for (const Case& c : kInverse) benchmark::DoNotOptimize(core::ilaplace(c.input, "s"));
    }
}
BENCHMARK(BM_LaplaceBatch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The check runs before Initialize, so a wrong answer ends the program before any timing,
    // whatever benchmark flags are given.
    check_answers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

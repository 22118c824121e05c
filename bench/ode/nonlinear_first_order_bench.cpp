// The non-linear first-order solver on the ten textbook equations of the ODE
// corpus, each answer checked once outside the timed loops by an oracle of
// its own (y = Y: Y' - F(x, Y); Phi = 0: Phi_x + Phi_y*F, both at random
// points with a random C, in MPFR); the zero test the forms share; and an
// equation that every form declines, the cost of all the attempts failing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "base/error.h"
#include "bench/ode/sides_agree.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/numeric_eval.h"
#include "ode/first_order_equation.h"
#include "ode/ode_driver.h"
#include "ode/ode_verify.h"
#include "simplify/substitute.h"

namespace {

using namespace tovalix;

struct Entry {
    const char* equation;
    const char* F;  // y' = F
};

const Entry kEntries[] = {
    {"y' = x*y^2", "x*y^2"},
    {"y' = x*(1 + y^2)", "x*(1 + y^2)"},
    {"y' = exp(x - y)", "exp(x - y)"},
    {"(y^2 + 2*x) + 2*x*y*y' = 0", "-(y^2 + 2*x)/(2*x*y)"},
    {"y' = y + y^2", "y + y^2"},
    {"y' + y/x = x*y^2", "x*y^2 - y/x"},
    {"y' = y^2 - 2/x^2", "y^2 - 2/x^2"},
    {"y' = y^2 + 1 - x^2", "y^2 + 1 - x^2"},
    {"y' = y/x + x/y", "y/x + x/y"},
    {"y' = (x + y)/(x - y)", "(x + y)/(x - y)"},
};

// The residual of the answer is tiny against the size of its terms at five
// random points where it is real (x in [-5, 5], y in [-5, 5] for an implicit
// answer, C in [1/2, 3/2]).
bool oracle_accepts(Context& ctx, const Entry& e, const ODEResult& r) {
    if (free_constants_of(r.solutions[0]) != std::vector<std::string>{"C"}) return false;
    const Expr F = parse_expression(ctx, e.F);
    const Expr a = r.solutions[0];
    Expr lhs, rhs;
    if (r.implicit) {
        lhs = differentiate(ctx, a, "x");
        rhs = make_neg(ctx, make_mul(ctx, {differentiate(ctx, a, "y"), F}));
    } else {
        lhs = differentiate(ctx, a, "x");
        rhs = substitute_variable(ctx, F, "y", a);
    }
    return bench_support::sides_agree_at_random_points(lhs, rhs, 2026, 60, [](const auto& next) {
        BigFloatValues at;
        at.emplace("x", BigFloat(Rational(next() - 500, 100), bench_support::kCheckBits));
        at.emplace("y", BigFloat(Rational(next() - 500, 100), bench_support::kCheckBits));
        at.emplace("C", BigFloat(Rational(500 + next(), 1000), bench_support::kCheckBits));
        return at;
    });
}

void check_entry(const Entry& e) {
    Context ctx;
    const ODEResult r = solve_ode(ctx, e.equation, {}, "x", "y");
    if (!r.usable() || !oracle_accepts(ctx, e, r)) {
        std::fprintf(stderr, "wrong or unsolved: %s (%s)\n", e.equation, r.description.c_str());
        std::abort();
    }
}

void BM_NonlinearFirstOrderCorpus(benchmark::State& state) {
    for (const Entry& e : kEntries) check_entry(e);
    for (auto _ : state) {
        Context ctx;
        for (const Entry& e : kEntries) benchmark::DoNotOptimize(solve_ode(ctx, e.equation, {}, "x", "y"));
    }
    state.counters["solved"] = static_cast<double>(std::size(kEntries));
}
BENCHMARK(BM_NonlinearFirstOrderCorpus)->Unit(benchmark::kMillisecond);

// One entry at a time in a fresh Context: solving, the attempts that
// decline before the one that answers, and the check of the answer.
void BM_NonlinearFirstOrderEntry(benchmark::State& state) {
    const Entry& e = kEntries[static_cast<std::size_t>(state.range(0))];
    check_entry(e);
    for (auto _ : state) {
        Context ctx;
        benchmark::DoNotOptimize(solve_ode(ctx, e.equation, {}, "x", "y"));
    }
    state.SetLabel(e.equation);
}
BENCHMARK(BM_NonlinearFirstOrderEntry)->DenseRange(0, static_cast<int>(std::size(kEntries)) - 1)->Unit(benchmark::kMillisecond);

// Every form declines: the whole chain of attempts, and the final refusal.
void BM_NonlinearFirstOrderAllDecline(benchmark::State& state) {
    {
        Context ctx;
        if (solve_ode(ctx, "y' = sin(x*y) + y^5", {}, "x", "y").usable()) std::abort();
    }
    for (auto _ : state) {
        Context ctx;
        benchmark::DoNotOptimize(solve_ode(ctx, "y' = sin(x*y) + y^5", {}, "x", "y"));
    }
}
BENCHMARK(BM_NonlinearFirstOrderAllDecline)->Unit(benchmark::kMillisecond);

// The zero test on what the forms ask of it: a difference that is zero only
// after its fractions are combined (expansion cannot tell, all four random
// points are drawn), and a
// polynomial that vanishes on a small grid (refuted at the first point).
void BM_ZeroTest(benchmark::State& state) {
    const char* const cases[] = {"y/(x^2 - x*y) - (y/x)/(x - y) + exp(x)/(x + y^2) - exp(x)*x/(x^2 + x*y^2)",
                                 "(x - 1)*(x - 2)*(x - 3)*(y - 1)*(y - 2)*(y - 3)"};
    const bool zero[] = {true, false};
    const std::size_t k = static_cast<std::size_t>(state.range(0));
    Context ctx;
    const Expr e = parse_expression(ctx, cases[k]);
    if (vanishes_identically(ctx, e, "x") != zero[k]) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(vanishes_identically(ctx, e, "x"));
    state.SetLabel(cases[k]);
}
BENCHMARK(BM_ZeroTest)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

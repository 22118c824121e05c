// Kovacic's algorithm: the Kovacic set of nine equations through dsolve's driver, and each search at
// its cap. Every answer is checked once, outside the timed loop, by the front end's verifier with random
// constants (two of them for a general solution); the candidates of a search are counted, with those
// that solve the equation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "ode/kovacic.h"
#include "ode/ode_driver.h"
#include "ode/ode_reader.h"
#include "ode/ode_verify.h"
#include "ode/omega_polynomial.h"
#include "simplify/canonical_simplify.h"
#include "simplify/special/expr_to_rational_function.h"

namespace {

using namespace tovalix;

// The first seven are Kovacic's first case; the last two have no Liouvillian
// solution exp(Int(w)) with a rational w (Bessel functions).
const char* const kKovacicSet[] = {
    "y'' - (x^2 + 1)*y = 0",
    "y'' - (x^2 - 1)*y = 0",
    "y'' + 2*x*y' + (x^2 - 3)*y = 0",
    "y'' - (2/x^2)*y = 0",
    "y'' - (1 + 1/x - 1/(4*x^2))*y = 0",
    "y'' + y/(4*x^2) = 0",
    "2*x*y'' + y' = 0",
    "y'' + x^3*y = 0",
    "x*y'' + y = 0",
};

struct Tally {
    int solved = 0, wrong = 0, declined = 0;
};

Tally solve_set(Context& ctx, bool check) {
    Tally t;
    for (const char* equation : kKovacicSet) {
        const ODEResult r = solve_ode(ctx, equation, {}, "x", "y");
        if (!r.usable()) {
            ++t.declined;
            continue;
        }
        if (!check) {
            ++t.solved;
            continue;
        }
        const OdeEquation eq = parse_ode_equation(ctx, equation, "x", "y");
        const bool ok = free_constants_of(r.solutions[0]).size() == 2 &&
                        verify_ode_solution(ctx, eq, r.solutions[0], false, "x", "y") == OdeVerdict::verified;
        ++(ok ? t.solved : t.wrong);
    }
    return t;
}

void BM_KovacicSet(benchmark::State& state) {
    Context ctx;
    const Tally t = solve_set(ctx, true);
    if (t.wrong != 0 || t.solved < 7) {
        std::fprintf(stderr, "Kovacic set: %d solved, %d wrong\n", t.solved, t.wrong);
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(solve_set(ctx, false).solved);
    state.counters["solved"] = t.solved;
    state.counters["wrong"] = t.wrong;
    state.counters["declined"] = t.declined;
}
BENCHMARK(BM_KovacicSet)->Unit(benchmark::kMillisecond);

RationalFunction potential(Context& ctx, const std::string& text) {
    Expr r = parse_expression(ctx, text);
    return *kovacic_rational_function(ctx, r, "x");
}

// How many candidates of a search solve z'' = r*z (the searches do not check
// their candidates; the solver does).
int solving_candidates(Context& ctx, const std::string& r, const std::vector<Expr>& found) {
    const std::vector<Expr> coeffs{make_mul(ctx, {make_small_integer(ctx, -1), parse_expression(ctx, r)}),
                                   make_small_integer(ctx, 0), make_small_integer(ctx, 1)};
    const OdeEquation eq = linear_ode_equation(ctx, coeffs, make_small_integer(ctx, 0), "x", "y");
    int n = 0;
    for (const Expr& z : found) n += verify_ode_solution(ctx, eq, z, false, "x", "y") == OdeVerdict::verified;
    return n;
}

// One search on the potential r, its candidates counted once, then timed; the
// combinations it walks are given by the caller.
template <class Search>
void time_search(benchmark::State& state, const std::string& r, Search search, double combinations) {
    Context ctx;
    const RationalFunction f = potential(ctx, r);
    const std::vector<Expr> found = search(ctx, f.numerator(), f.denominator(), "x");
    state.counters["candidates"] = static_cast<double>(found.size());
    state.counters["solving"] = solving_candidates(ctx, r, found);
    for (auto _ : state) benchmark::DoNotOptimize(search(ctx, f.numerator(), f.denominator(), "x"));
    state.counters["combinations"] = combinations;
}

// 2 + sum 2/(x - k)^2, k = 1..9: two exponents at infinity and at each pole,
// 2^10 = 1024 combinations (the largest power of two below the cap of 2000).
void BM_ExponentSearchAtCap(benchmark::State& state) {
    std::string r = "2";
    for (int k = 1; k <= 9; ++k) r += " + 2/(x - " + std::to_string(k) + ")^2";
    time_search(state, r, kovacic_search_case1, 1024);
}
BENCHMARK(BM_ExponentSearchAtCap)->Unit(benchmark::kMillisecond);

// sum 1/(x - k), k = 1..12: exponents 0 and 1 at each simple pole, 2^12 = 4096 combinations.
void BM_FittingSearchAtCap(benchmark::State& state) {
    std::string r = "0";
    for (int k = 1; k <= 12; ++k) r += " + 1/(x - " + std::to_string(k) + ")";
    time_search(state, r, kovacic_search_case2, 4096);
}
BENCHMARK(BM_FittingSearchAtCap)->Unit(benchmark::kMillisecond);

// The omega-polynomial step with three poles: omega = 1 + 1/x + 1/(x - 1) + 1/(x + 1), r = omega' + omega^2 in partial fractions.
void BM_OmegaSearchThreePoles(benchmark::State& state) {
    Context ctx;
    const char* equation = "y'' - (1 + 2/x + 5/(x - 1) - 1/(x + 1))*y = 0";
    const OdeEquation eq = parse_ode_equation(ctx, equation, "x", "y");
    std::vector<Expr> coeffs;
    Expr rhs;
    if (!ode_extract_coeffs(ctx, make_sub(ctx, eq.lhs, eq.rhs), "x", "y", coeffs, rhs)) std::abort();
    const ODEResult r = solve_ode_omega_polynomial(ctx, coeffs, rhs, "x");
    if (r.usable() && verify_ode_solution(ctx, eq, r.solutions[0], false, "x", "y") != OdeVerdict::verified) {
        std::fprintf(stderr, "omega-polynomial answer fails its equation\n");
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(solve_ode_omega_polynomial(ctx, coeffs, rhs, "x").solved);
    state.counters["solved"] = r.usable() ? 1 : 0;
}
BENCHMARK(BM_OmegaSearchThreePoles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

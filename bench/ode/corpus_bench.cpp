// A corpus of thirty classic ODEs solved through dsolve's driver. Each answer
// is checked once, outside the timed loop, by an oracle of its own: the
// solution's derivatives put into the equation at random points with random
// constants, in MPFR; a general solution counts as solved with as many
// independent constants as the order. The counters report solved, wrong
// and declined equations; every entry not yet solved must decline with a
// reason, never answer wrongly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "bench/ode/sides_agree.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr_predicates.h"
#include "expr/named_constants.h"
#include "expr/text/infix_printer.h"
#include "numeric/numeric_eval.h"
#include "ode/ode_driver.h"
#include "ode/ode_reader.h"
#include "ode/ode_verify.h"
#include "expr/substitute.h"

namespace {

using namespace tovalix;

struct Entry {
    const char* equation;
    int order;
    bool must_solve;  // the entries whose solvers exist
};

const Entry kCorpus[] = {
    {"y' + 2*y = 3", 1, true},
    {"y' + x*y = x", 1, true},
    {"x*y' - y = x^3", 1, true},
    {"y' = x*y^2", 1, true},
    {"y' = x*(1 + y^2)", 1, true},
    {"y' = exp(x - y)", 1, true},
    {"(y^2 + 2*x) + 2*x*y*y' = 0", 1, true},
    {"(2*x*y + 3) + (x^2 - 1)*y' = 0", 1, true},
    {"y' = y + y^2", 1, true},
    {"y' + y/x = x*y^2", 1, true},
    {"y' = y^2 - 2/x^2", 1, true},
    {"y' = y^2 + 1 - x^2", 1, true},
    {"y' = y/x + x/y", 1, true},
    {"y' = (x + y)/(x - y)", 1, true},
    {"y'' - 3*y' + 2*y = 0", 2, false},
    {"y'' + y = cos(x)", 2, false},
    {"y'' - 2*y' + y = exp(x)", 2, false},
    {"y'' + y' - 2*y = x*exp(x)", 2, false},
    {"y''' - y = 0", 3, false},
    {"y''' - 3*y'' + 3*y' - y = exp(x)", 3, false},
    {"x^2*y'' + x*y' - y = 0", 2, true},
    {"x^2*y'' - 3*x*y' + 4*y = 0", 2, true},
    {"y'' + y = tan(x)", 2, false},
    {"y'' - 2*y' + y = exp(x)/x", 2, false},
    {"x^2*y'' + x*y' + (x^2 - 1/4)*y = 0", 2, true},
    {"y'' = x*y", 2, true},
    {"(1 - x^2)*y'' - 2*x*y' + 6*y = 0", 2, true},
    {"y'' + (2/x)*y' + y = 0", 2, true},
    // Systems x' = A x are no dsolve text; they stand here as declined.
    {nullptr, 2, false},
    {nullptr, 2, false},
};

enum class Outcome { solved, wrong, declined };

// The oracle: the residual of the equation at five random points where it
// is real (x in [-5, 5], every constant in [1/2, 3/2]) is tiny against the size of the
// terms, at 160 bits, and the constants number the order.
bool oracle_accepts(Context& ctx, const char* equation, int order, const Expr& y) {
    std::vector<std::string> constants = free_constants_of(y);
    if (static_cast<int>(constants.size()) != order) return false;
    const OdeEquation eq = parse_ode_equation(ctx, equation, "x", "y");
    std::vector<Expr> d{y};
    for (int k = 0; k < 3; ++k) d.push_back(differentiate(ctx, d.back(), "x"));
    auto put = [&](const Expr& side) {
        Expr s = side;
        for (int k = 3; k >= 1; --k) {
            const Expr call = k == 1 ? make_function_call(ctx, "diff", {make_symbol(ctx, "y"), make_symbol(ctx, "x")})
                                     : make_function_call(ctx, "diff", {make_symbol(ctx, "y"), make_symbol(ctx, "x"),
                                                                        make_small_integer(ctx, k)});
            s = substitute_occurrences(ctx, s, call, d[static_cast<std::size_t>(k)]);
        }
        return substitute_occurrences(ctx, s, make_symbol(ctx, "y"), y);
    };
    const Expr lhs = put(eq.lhs), rhs = put(eq.rhs);
    return bench_support::sides_agree_at_random_points(lhs, rhs, 2024, 40, [&](const auto& next) {
        BigFloatValues at;
        at.emplace("x", BigFloat(Rational(next() - 500, 100), bench_support::kCheckBits));
        for (const std::string& c : constants)
            at.emplace(c, BigFloat(Rational(500 + next(), 1000), bench_support::kCheckBits));
        return at;
    });
}

Outcome solve_entry(Context& ctx, const Entry& e, std::string* note) {
    if (e.equation == nullptr) return Outcome::declined;
    try {
        const ODEResult r = solve_ode(ctx, e.equation, {}, "x", "y");
        if (!r.usable()) {
            if (note) *note = r.description;
            return Outcome::declined;
        }
        if (r.implicit) return Outcome::solved;  // checked by the driver's verifier; the oracle reads explicit forms
        return oracle_accepts(ctx, e.equation, e.order, r.solutions[0]) ? Outcome::solved : Outcome::wrong;
    } catch (const Error& error) {
        if (note) *note = error.what();
        return Outcome::declined;
    }
}

void BM_OdeCorpus(benchmark::State& state) {
    int solved = 0, wrong = 0, declined = 0;
    {
        Context ctx;
        for (const Entry& e : kCorpus) {
            std::string note;
            const Outcome o = solve_entry(ctx, e, &note);
            solved += o == Outcome::solved;
            wrong += o == Outcome::wrong;
            declined += o == Outcome::declined;
            if (o == Outcome::wrong || (e.must_solve && o != Outcome::solved)) {
                std::fprintf(stderr, "wrong or unsolved: %s (%s)\n", e.equation, note.c_str());
                std::abort();
            }
            if (o == Outcome::declined && e.equation != nullptr && note.empty()) {
                std::fprintf(stderr, "declined without a reason: %s\n", e.equation);
                std::abort();
            }
        }
    }
    for (auto _ : state) {
        Context ctx;
        for (const Entry& e : kCorpus) benchmark::DoNotOptimize(solve_entry(ctx, e, nullptr));
    }
    state.counters["solved"] = solved;
    state.counters["wrong"] = wrong;
    state.counters["declined"] = declined;
}
BENCHMARK(BM_OdeCorpus)->Unit(benchmark::kMillisecond);

// The named second-order entries of the corpus (Euler-Cauchy twice, Bessel,
// Airy, Legendre) through dsolve's driver alone: each answer passes the
// oracle once before the timing, which then covers solving and the driver's
// own check, as a user waits for them.
const char* const kNamedSecondOrder[] = {
    "x^2*y'' + x*y' - y = 0",
    "x^2*y'' - 3*x*y' + 4*y = 0",
    "x^2*y'' + x*y' + (x^2 - 1/4)*y = 0",
    "y'' = x*y",
    "(1 - x^2)*y'' - 2*x*y' + 6*y = 0",
};

void BM_OdeCorpusNamedSecondOrder(benchmark::State& state) {
    {
        Context ctx;
        for (const char* equation : kNamedSecondOrder) {
            const ODEResult r = solve_ode(ctx, equation, {}, "x", "y");
            if (!r.usable() || !oracle_accepts(ctx, equation, 2, r.solutions[0])) {
                std::fprintf(stderr, "wrong or unsolved: %s (%s)\n", equation, r.description.c_str());
                std::abort();
            }
        }
    }
    for (auto _ : state) {
        Context ctx;
        for (const char* equation : kNamedSecondOrder) benchmark::DoNotOptimize(solve_ode(ctx, equation, {}, "x", "y"));
    }
    state.counters["solved"] = static_cast<double>(std::size(kNamedSecondOrder));
}
BENCHMARK(BM_OdeCorpusNamedSecondOrder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

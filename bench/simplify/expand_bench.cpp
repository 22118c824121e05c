// Benchmarks of expansion and of the full simplification of a trigonometric-rational sum.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory_budget.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/expand.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/sweep.h"

namespace tovalix {
namespace {

// Each iteration works in a fresh Context, so no interned node or cache entry
// of an earlier iteration helps; making the Context is not timed.
template <class Setup, class Work>
void run_fresh(benchmark::State& state, Setup setup, Work work) {
    for (auto _ : state) {
        state.PauseTiming();
        auto ctx = std::make_unique<Context>();
        auto input = setup(*ctx);
        state.ResumeTiming();
        Expr r = work(*ctx, input);
        benchmark::DoNotOptimize(r.get());
        state.PauseTiming();
        state.counters["terms"] = static_cast<double>(r.is_add() ? r.operand_count() : 1);
        // Every handle goes before its Context: a node outliving its table
        // is freed memory (the 10^5-term sum crashed here).
        r = Expr();
        input = decltype(input)();
        ctx.reset();
        state.ResumeTiming();
    }
}

// Checks an expansion once, outside the timed loop: read back as a polynomial
// over `vars`, it must equal `expected` term for term.
template <class Setup, class Work>
void check_once(benchmark::State& state, Setup setup, Work work, const std::vector<std::string>& vars,
                const Poly<Rational>& expected) {
    Context ctx;
    Expr r = work(ctx, setup(ctx));
    auto p = expr_to_polynomial_in_variables(ctx, r, vars);
    if (!p || !(*p == expected)) state.SkipWithError("expansion differs from the polynomial product");
}

Poly<Rational> sum_of_variables(const std::vector<std::string>& vars, bool plus_one) {
    Poly<Rational> s(Rational(plus_one ? 1 : 0), vars);
    for (std::size_t i = 0; i < vars.size(); ++i) s = s + Poly<Rational>(i, vars);
    return s;
}

void BM_ExpandPowerOfFourTerms(benchmark::State& state) {
    const std::vector<std::string> vars{"x", "y", "z"};
    check_once(
        state, [](Context& c) { return parse_expression(c, "(1+x+y+z)^20"); },
        [](Context& c, const Expr& e) { return expand_and_collect(c, e, 10000); }, vars,
        poly_pow(sum_of_variables(vars, true), 20));
    run_fresh(
        state, [](Context& c) { return parse_expression(c, "(1+x+y+z)^20"); },
        [](Context& c, const Expr& e) { return expand_and_collect(c, e, 10000); });
}
BENCHMARK(BM_ExpandPowerOfFourTerms)->Unit(benchmark::kMillisecond);

// expand alone (no collection passes afterwards).
void BM_ExpandOnlyPowerOfFourTerms(benchmark::State& state) {
    const std::vector<std::string> vars{"x", "y", "z"};
    check_once(
        state, [](Context& c) { return parse_expression(c, "(1+x+y+z)^20"); },
        [](Context& c, const Expr& e) { return expand(c, e, 10000); }, vars,
        poly_pow(sum_of_variables(vars, true), 20));
    run_fresh(
        state, [](Context& c) { return parse_expression(c, "(1+x+y+z)^20"); },
        [](Context& c, const Expr& e) { return expand(c, e, 10000); });
}
BENCHMARK(BM_ExpandOnlyPowerOfFourTerms)->Unit(benchmark::kMillisecond);

void BM_ExpandProductOfExpanded(benchmark::State& state) {
    auto setup = [](Context& c) {
        Expr f = expand(c, parse_expression(c, "(x+y+z+w)^15"), 100000);
        Expr w = parse_expression(c, "w");
        return make_mul(c, {f, make_add(c, {f, w})});
    };
    auto work = [](Context& c, const Expr& e) { return expand_and_collect(c, e, 10000); };
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    const Poly<Rational> f = poly_pow(sum_of_variables(vars, false), 15);
    check_once(state, setup, work, vars, f * (f + Poly<Rational>(std::size_t{0}, vars)));
    run_fresh(state, setup, work);
}
BENCHMARK(BM_ExpandProductOfExpanded)->Unit(benchmark::kMillisecond);

// The same product the way the expand command meets it: the text of
// f*(f + w) read, expanded, collected and printed, in a fresh Context (so
// every node of the operands and of the result is made anew). The answer is
// read back and compared with the polynomial product once, untimed.
void BM_ExpandProductOfExpandedText(benchmark::State& state) {
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    const Poly<Rational> f = poly_pow(sum_of_variables(vars, false), 15);
    std::string text;
    {
        Context c;
        const Expr fe = polynomial_to_expr(c, f);
        text = "(" + expr_to_string(fe) + ")*(" + expr_to_string(fe) + " + w)";
    }
    auto command = [&text](Context& c) {
        return expr_to_string(expand_and_collect(c, parse_expression(c, text), 100000));
    };
    {
        Context c;
        auto p = expr_to_polynomial_in_variables(c, parse_expression(c, command(c)), vars);
        if (!p || !(*p == f * (f + Poly<Rational>(std::size_t{0}, vars))))
            state.SkipWithError("expansion differs from the polynomial product");
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ctx = std::make_unique<Context>();
        state.ResumeTiming();
        std::string r = command(*ctx);
        benchmark::DoNotOptimize(r.data());
        state.PauseTiming();
        bytes = r.size();
        ctx.reset();
        state.ResumeTiming();
    }
    state.counters["chars"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExpandProductOfExpandedText)->Unit(benchmark::kMillisecond);

// Printing that expansion alone (the part of the command no product does).
void BM_PrintProductOfExpanded(benchmark::State& state) {
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    const Poly<Rational> f = poly_pow(sum_of_variables(vars, false), 15);
    Context c;
    const Expr r = polynomial_to_expr(c, f * (f + Poly<Rational>(std::size_t{0}, vars)));
    for (auto _ : state) {
        std::string s = expr_to_string(r);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_PrintProductOfExpanded)->Unit(benchmark::kMillisecond);

// A sum of n distinct symbols: nothing to multiply out, so expanding it (and
// converting it for expansion) must cost time linear in n, not n x atoms.
std::string sum_of_symbols(std::size_t n) {
    std::string s;
    for (std::size_t i = 1; i <= n; ++i) s += (i > 1 ? " + x" : "x") + std::to_string(i);
    return s;
}

void BM_ExpandWideSum(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string text = sum_of_symbols(n);
    {
        // The expansion is the sum itself.
        Context c;
        const Expr e = parse_expression(c, text);
        if (!(expand(c, e, n) == e)) state.SkipWithError("the sum came back changed");
    }
    run_fresh(
        state, [&](Context& c) { return parse_expression(c, text); },
        [n](Context& c, const Expr& e) { return expand(c, e, n); });
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExpandWideSum)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// A sum of n distinct monomials in three variables, converted to a
// polynomial: one pass over the operands and one sort, linear up to the sort.
std::string sum_of_monomials(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) s += " + ";
        s += std::to_string(i % 97 + 1) + "*x^" + std::to_string(i % 50) + "*y^" + std::to_string(i / 50 % 50) +
             "*z^" + std::to_string(i / 2500);
    }
    return s;
}

void BM_ConvertLongSum(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string text = sum_of_monomials(n);
    const std::vector<std::string> vars{"x", "y", "z"};
    Context c;
    const Expr e = parse_expression(c, text);
    {
        auto p = expr_to_polynomial_in_variables(c, e, vars);
        if (!p || p->num_terms() != n) state.SkipWithError("the polynomial lost terms");
    }
    for (auto _ : state) {
        auto p = expr_to_polynomial_in_variables(c, e, vars);
        benchmark::DoNotOptimize(p->terms.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvertLongSum)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// 200 terms: powers of sines and cosines of a few arguments over small polynomial denominators.
std::string trig_rational_text() {
    std::string s;
    for (int i = 1; i <= 200; ++i) {
        if (i > 1) s += " + ";
        s += std::to_string(i % 7 + 1) + "*sin(" + std::to_string(i % 3 + 1) + "*x)^" + std::to_string(i % 4 + 1) +
             "*cos(y)^" + std::to_string(i % 5) + "/(x^" + std::to_string(i % 3 + 1) + " + " +
             std::to_string(i % 11 + 1) + ")";
    }
    return s;
}

void BM_SimplifyTrigRational200(benchmark::State& state) {
    const std::string text = trig_rational_text();
    run_fresh(
        state, [&](Context& c) { return parse_expression(c, text); },
        [](Context& c, const Expr& e) { return simplify_full(c, e, nullptr); });
}
BENCHMARK(BM_SimplifyTrigRational200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

// The C heap keeps freed pages as the plug-in has it keep them: otherwise a
// product or a conversion of a megabyte or so gives its pages back on every
// free and faults them in again on the next run, which no command meets.
int main(int argc, char** argv) {
    tovalix::keep_freed_heap_pages();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

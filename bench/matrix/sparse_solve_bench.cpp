// The 2-D Poisson system (five-point stencil on a k x k grid, Dirichlet
// boundary, right-hand side all ones) solved exactly by sparse_solve_ordered,
// and the column orderings of the 316 x 316 grid (10^5 unknowns), where exact
// elimination is out of reach. Each solution is checked once by A x = b,
// outside the timed loop; the counters report the peak entry count, the fill
// and the largest entry of the solution in bits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "matrix/sparse_lu.h"
#include "matrix/sparse_solve.h"

namespace tovalix {
namespace {

SparseMatrix poisson(std::size_t k) {
    const std::size_t n = k * k;
    SparseMatrix a(n, n);
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j < k; ++j) {
            const std::size_t r = i * k + j;
            a.set(r, r, Rational(4));
            if (i > 0) a.set(r, r - k, Rational(-1));
            if (i + 1 < k) a.set(r, r + k, Rational(-1));
            if (j > 0) a.set(r, r - 1, Rational(-1));
            if (j + 1 < k) a.set(r, r + 1, Rational(-1));
        }
    return a;
}

std::size_t largest_bits(const std::vector<Rational>& x) {
    std::size_t bits = 0;
    for (const Rational& v : x)
        bits = std::max({bits, mpz_sizeinbase(v.numerator().get_mpz_t(), 2), mpz_sizeinbase(v.denominator().get_mpz_t(), 2)});
    return bits;
}

void BM_PoissonSolve(benchmark::State& state) {
    const std::size_t k = static_cast<std::size_t>(state.range(0));
    const ColumnOrdering ordering = static_cast<ColumnOrdering>(state.range(1));
    const SparseMatrix a = poisson(k);
    const std::vector<Rational> b(k * k, Rational(1));
    SparseSolveResult r = sparse_solve_ordered(a, b, ordering, {kMarkowitz, true});
    if (!r.unique || !a.is_solution(r.particular, b)) {
        std::fprintf(stderr, "wrong Poisson solution for k = %zu\n", k);
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(sparse_solve_ordered(a, b, ordering, {kMarkowitz, true}));
    state.SetLabel(column_ordering_name(ordering));
    state.counters["unknowns"] = static_cast<double>(k * k);
    state.counters["peak_nnz"] = static_cast<double>(r.peak_nonzeros);
    state.counters["fill"] = static_cast<double>(r.fill_in_created);
    state.counters["max_bits"] = static_cast<double>(largest_bits(r.particular));
}
BENCHMARK(BM_PoissonSolve)
    ->Args({30, kFillGraphGreedy})
    ->Args({30, kReverseCuthillMcKee})
    ->Args({50, kFillGraphGreedy})
    ->Args({50, kReverseCuthillMcKee})
    ->Args({100, kFillGraphGreedy})
    ->Args({100, kReverseCuthillMcKee})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PoissonOrdering(benchmark::State& state) {
    const std::size_t k = static_cast<std::size_t>(state.range(0));
    const ColumnOrdering ordering = static_cast<ColumnOrdering>(state.range(1));
    const SparseMatrix a = poisson(k);
    a.nnz();
    ColumnPlan plan;
    for (auto _ : state) plan = plan_column_ordering(a, ordering);
    state.SetLabel(column_ordering_name(ordering));
    state.counters["graph_edges"] = static_cast<double>(plan.graph_edges);
    state.counters["filled_edges"] = static_cast<double>(plan.filled_edges);
}
BENCHMARK(BM_PoissonOrdering)
    ->Args({316, kNaturalOrdering})
    ->Args({316, kIncreasingDegree})
    ->Args({316, kDecreasingDegree})
    ->Args({316, kFillGraphGreedy})
    ->Args({316, kReverseCuthillMcKee})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

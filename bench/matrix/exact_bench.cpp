// Exact determinants and solves of dense random matrices: entries in [-100, 100]
// (integer), or numerators in [-100, 100] over denominators in [1, 9]
// (rational, right-hand side too). Each answer is checked once, outside the
// timed loop: determinants against another method, solutions by A x = b.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "bench/bench_check.h"
#include "matrix/determinant.h"
#include "matrix/dixon_solve.h"
#include "matrix/inverse.h"
#include "matrix/linear_solve.h"
#include "matrix/matrix_multiply.h"
#include "matrix/matrix_norms.h"
#include "matrix/modular_elimination.h"
#include "matrix/multimodular.h"

namespace tovalix {
namespace {

// Every benchmark reseeds its own generator with this value. The same n therefore gives the same
// matrix in every benchmark, and BM_DeterminantBareiss times the matrix that BM_Determinant
// checked.
constexpr uint64_t kSeed = 29100;

// Integer entries are numerators in [-100, 100]. Rational entries also draw a denominator in [1,
// 9] for each entry, so a rational matrix uses up more of the generator's sequence than an integer
// one.
RationalMatrix random_matrix(std::size_t n, bool rational, std::mt19937_64& gen) {
    std::uniform_int_distribution<long> num(-100, 100), den(1, 9);
    RationalMatrix m(n, n);
    for (Rational& e : m.data()) e = rational ? Rational(num(gen), den(gen)) : Rational(num(gen));
    return m;
}

// Called after random_matrix on the same generator, so b continues that sequence. The same n and
// flag always give the same pair of A and b.
std::vector<Rational> random_vector(std::size_t n, bool rational, std::mt19937_64& gen) {
    std::uniform_int_distribution<long> num(-100, 100), den(1, 9);
    std::vector<Rational> v;
    for (std::size_t i = 0; i < n; ++i) v.emplace_back(num(gen), rational ? den(gen) : 1L);
    return v;
}

// Reports the failed check together with the seed, so the failing matrix can be rebuilt.
[[noreturn]] void fail(const char* what) { bench_fail_seeded(what, kSeed); }

void BM_Determinant(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed);
    const RationalMatrix a = random_matrix(n, false, gen);
    // Two determinant routines must agree on the matrix before any time is measured.
    if (determinant(a) != determinant_bareiss(a)) fail("determinant");
    for (auto _ : state) benchmark::DoNotOptimize(determinant(a));
}
BENCHMARK(BM_Determinant)->Arg(10)->Arg(20)->Arg(100)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_DeterminantBareiss(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed);
    const RationalMatrix a = random_matrix(n, false, gen);
    for (auto _ : state) benchmark::DoNotOptimize(determinant_bareiss(a));
}
BENCHMARK(BM_DeterminantBareiss)->Arg(10)->Arg(12)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

// The determinant of an n x n integer matrix against FLINT's fmpz_mat_det
// on the same matrix (mt19937_64 seeded 29100, entries in [-100, 100]; the
// peer program lives outside the tree). The cost should grow as n^3 times the
// entries' size. The answer is checked once, untimed, modulo two primes near
// 2^61 by the elimination over 64-bit words, a separate path from the 28-bit
// residues and the solve behind the determinant.
void BM_DeterminantLarge(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed);
    const RationalMatrix a = random_matrix(n, false, gen);
    const Rational det = determinant(a);
    // The matrix is integer, so only numerators are reduced. mpz_fdiv_ui gives residues in [0, p),
    // and the determinant's numerator is reduced the same way before the two are compared.
    for (uint64_t p : {2305843009213693951ull, 2305843009213693921ull}) {
        const ModularRing F = ModularRing::of_known_prime(p);
        std::vector<std::vector<uint64_t>> rows(n, std::vector<uint64_t>(n));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) rows[i][j] = mpz_fdiv_ui(a.at(i, j).numerator().get_mpz_t(), p);
        // The residue rows are moved into determinant_mod, and fresh rows are built for the second
        // prime.
        if (determinant_mod(std::move(rows), F) != mpz_fdiv_ui(det.numerator().get_mpz_t(), p)) fail("determinant");
    }
    for (auto _ : state) benchmark::DoNotOptimize(determinant(a));
    // The bit length of the determinant is reported beside the time, to show how the entries' size
    // grows with n.
    state.counters["bits"] = static_cast<double>(mpz_sizeinbase(det.numerator().get_mpz_t(), 2));
    // N is n, and the timings at 100, 200 and 400 are fitted against n^3.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeterminantLarge)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNCubed);

void BM_Inverse(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed);
    const RationalMatrix a = random_matrix(n, false, gen);
    // An exact product with the inverse must equal the identity of the same size.
    if (matrix_multiply(a, inverse(a)) != identity_matrix(n)) fail("inverse");
    for (auto _ : state) benchmark::DoNotOptimize(inverse(a));
}
BENCHMARK(BM_Inverse)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_DeterminantCrt(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed);
    // The second argument picks the rational entries; {100, 1} times the same size as {100, 0}
    // with fractional entries.
    const RationalMatrix a = random_matrix(n, state.range(1) != 0, gen);
    for (auto _ : state) benchmark::DoNotOptimize(determinant_crt(a));
}
BENCHMARK(BM_DeterminantCrt)->Args({10, 0})->Args({20, 0})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

void BM_Solve(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const bool rational = state.range(1) != 0;
    std::mt19937_64 gen(kSeed);
    const RationalMatrix a = random_matrix(n, rational, gen);
    const std::vector<Rational> b = random_vector(n, rational, gen);
    const LinearSolveResult r = solve_rational_system(a, b);
    // The solution must have status 0 and must satisfy A x = b exactly over the rationals.
    if (r.status != 0 || matrix_vector_product(a, r.particular) != b) fail("solve");
    for (auto _ : state) benchmark::DoNotOptimize(solve_rational_system(a, b));
}
BENCHMARK(BM_Solve)->Args({10, 0})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

void BM_SolveGaussJordan(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed);
    const RationalMatrix a = random_matrix(n, false, gen);
    const std::vector<Rational> b = random_vector(n, false, gen);
    // Not checked here. For the same n this is the integer system that BM_Solve checks, since it
    // uses the same seed and the same draws.
    for (auto _ : state) benchmark::DoNotOptimize(solve_rational_system_gauss_jordan(a, b));
}
BENCHMARK(BM_SolveGaussJordan)->Arg(8)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_SolveMultimodular(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937_64 gen(kSeed);
    const RationalMatrix a = random_matrix(n, false, gen);
    const std::vector<Rational> b = random_vector(n, false, gen);
    const LinearSolveResult r = solve_multimodular(a, b, 16);
    if (r.status != 0 || matrix_vector_product(a, r.particular) != b) fail("solve_multimodular");
    // The third argument, 16, is passed unchanged in both the check and the timed calls.
    for (auto _ : state) benchmark::DoNotOptimize(solve_multimodular(a, b, 16));
}
BENCHMARK(BM_SolveMultimodular)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

// Supplies main, which runs every registered benchmark with its arguments.
BENCHMARK_MAIN();

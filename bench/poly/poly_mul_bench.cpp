// Benchmarks of the polynomial product: a dense and a sparse four- and five-variable product,
// and one with scattered exponents.
//
// Run with TOVALIX_NUM_THREADS=4 for the pooled figures; the "Sequential"
// benchmarks use the calling thread only, the "OnThreads" ones as many
// threads as their argument (compare the three in one run). Each operand pair is built and the
// product checked (term count, value at a rational point) once, outside the
// timed loop. The timed region is the product call; freeing the result (and
// the allocator's deferred work on it) is left out; the C heap keeps freed
// pages as the plug-in has it keep them (keep_freed_heap_pages). The counter
// peak_rss_mb is the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory_budget.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

Poly<Rational> var(std::size_t i, const std::vector<std::string>& vars) { return Poly<Rational>(i, vars); }
Poly<Rational> constant(long c, const std::vector<std::string>& vars) { return Poly<Rational>(Rational(c), vars); }

struct Operands {
    Poly<Rational> a, b;
    std::size_t expected_terms;
    // Values of the check point: (i + 2) / (2i + 3) for variable i unless given.
    std::vector<Rational> point = {};
};

// f = (1+x+y+z+t)^20, product f*(f+1): 135,751 terms.
const Operands& dense() {
    static const Operands ops = [] {
        std::vector<std::string> v{"x", "y", "z", "t"};
        Poly<Rational> s = constant(1, v) + var(0, v) + var(1, v) + var(2, v) + var(3, v);
        Poly<Rational> f = poly_pow(s, 20);
        return Operands{f, f + constant(1, v), 135751};
    }();
    return ops;
}

// a = (1+x+y+2z^2+3t^3+5u^5)^8, b = (1+u+t+2z^2+3y^3+5x^5)^8: 591,235 terms.
const Operands& sparse() {
    static const Operands ops = [] {
        std::vector<std::string> v{"x", "y", "z", "t", "u"};
        auto x = var(0, v), y = var(1, v), z = var(2, v), t = var(3, v), u = var(4, v);
        auto one = constant(1, v);
        Poly<Rational> a = one + x + y + scale(poly_pow(z, 2), Rational(2)) + scale(poly_pow(t, 3), Rational(3)) +
                           scale(poly_pow(u, 5), Rational(5));
        Poly<Rational> b = one + u + t + scale(poly_pow(z, 2), Rational(2)) + scale(poly_pow(y, 3), Rational(3)) +
                           scale(poly_pow(x, 5), Rational(5));
        return Operands{poly_pow(a, 8), poly_pow(b, 8), 591235};
    }();
    return ops;
}

// Operands whose exponents scatter too widely for dense blocks: a and b
// are sums of 1,000 terms c*x^i*y^j*z^k*t^l with exponents below 1000 from a
// fixed generator (the product's term count is taken from the 1-thread
// product, which the check compares with the value at a point of small
// integers: rational values of degree 2000 would take the check minutes).
const Operands& scattered() {
    static const Operands ops = [] {
        std::vector<std::string> v{"x", "y", "z", "t"};
        uint64_t state = 20261215;
        auto next = [&state] {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return state >> 33;
        };
        auto make = [&] {
            Poly<Rational> p(Rational(0), v);
            for (int k = 0; k < 1000; ++k) {
                std::vector<uint32_t> e(4);
                for (uint32_t& x : e) x = static_cast<uint32_t>(next() % 1000);
                p.terms.push_back(PolyTerm<Rational>{Monomial(e), Rational(long(next() % 2001) - 1000)});
            }
            p.normalize_terms();
            return p;
        };
        Poly<Rational> a = make();
        Poly<Rational> b = make();
        std::size_t n = multiply_sequential(a, b).terms.size();
        return Operands{std::move(a), std::move(b), n, {Rational(1), Rational(-1), Rational(2), Rational(-2)}};
    }();
    return ops;
}

// Checks the product once: term count and value at a point against the
// product of the operands' values.
void verify(benchmark::State& state, const Operands& ops, const Poly<Rational>& r) {
    if (r.terms.size() != ops.expected_terms) {
        state.SkipWithError(("wrong term count " + std::to_string(r.terms.size())).c_str());
        return;
    }
    std::vector<Rational> point = ops.point;
    if (point.empty()) {
        for (std::size_t i = 0; i < ops.a.variables.size(); ++i) point.push_back(Rational(long(i) + 2, long(2 * i) + 3));
    }
    if (!(evaluate_polynomial(r, point) ==
          evaluate_polynomial(ops.a, point) * evaluate_polynomial(ops.b, point))) {
        state.SkipWithError("product value differs at the check point");
    }
}

// Times product() and frees each result outside the timed part.
template <class Product>
void time_products(benchmark::State& state, Product product) {
    keep_freed_heap_pages();
    for (auto _ : state) {
        auto* r = new Poly<Rational>(product());
        benchmark::DoNotOptimize(r->terms.data());
        state.PauseTiming();
        delete r;
        // Let the allocator consolidate the freed terms now (it would otherwise
        // do so inside the next product's first large allocation).
        void* volatile probe = std::malloc(64 * 1024);
        std::free(probe);
        state.ResumeTiming();
    }
}

template <bool Parallel>
void run(benchmark::State& state, const Operands& ops) {
    verify(state, ops, Parallel ? ops.a * ops.b : multiply_sequential(ops.a, ops.b));
    time_products(state, [&] { return Parallel ? ops.a * ops.b : multiply_sequential(ops.a, ops.b); });
    state.counters["terms"] = static_cast<double>(ops.expected_terms);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// f = (x+y+z+w)^15 (816 terms), product f*(f+w): 6,272 terms.
const Operands& expanded_pair() {
    static const Operands ops = [] {
        std::vector<std::string> v{"w", "x", "y", "z"};
        Poly<Rational> f = poly_pow(var(0, v) + var(1, v) + var(2, v) + var(3, v), 15);
        return Operands{f, f + var(0, v), 6272};
    }();
    return ops;
}

// (1+x+y+z)^20 by repeated squaring: 1,771 terms.
void BM_PowerOfFourTerms(benchmark::State& state) {
    std::vector<std::string> v{"x", "y", "z"};
    const Poly<Rational> s = constant(1, v) + var(0, v) + var(1, v) + var(2, v);
    const Poly<Rational> check = poly_pow(s, 20);
    std::vector<Rational> point{Rational(2, 3), Rational(-5, 7), Rational(1, 11)};
    Rational at = evaluate_polynomial(s, point);
    if (check.terms.size() != 1771 || !(evaluate_polynomial(check, point) == rational_pow(at, 20))) {
        state.SkipWithError("wrong power");
    }
    for (auto _ : state) {
        Poly<Rational> r = poly_pow(s, 20);
        benchmark::DoNotOptimize(r.terms.data());
    }
}

// The product on state.range(0) threads; the answer is compared once with
// the 1-thread product (and checked as in verify) outside the timed loop.
void run_on_threads(benchmark::State& state, const Operands& ops) {
    const std::size_t threads = static_cast<std::size_t>(state.range(0));
    {
        Poly<Rational> r = multiply_on_threads(ops.a, ops.b, threads);
        verify(state, ops, r);
        if (!(r == multiply_sequential(ops.a, ops.b))) state.SkipWithError("differs from the 1-thread product");
    }
    time_products(state, [&] { return multiply_on_threads(ops.a, ops.b, threads); });
    state.counters["terms"] = static_cast<double>(ops.expected_terms);
}

void BM_DenseSequential(benchmark::State& s) { run<false>(s, dense()); }
void BM_DensePool(benchmark::State& s) { run<true>(s, dense()); }
void BM_SparseSequential(benchmark::State& s) { run<false>(s, sparse()); }
void BM_SparsePool(benchmark::State& s) { run<true>(s, sparse()); }
void BM_DenseOnThreads(benchmark::State& s) { run_on_threads(s, dense()); }
void BM_SparseOnThreads(benchmark::State& s) { run_on_threads(s, sparse()); }
void BM_ScatteredOnThreads(benchmark::State& s) { run_on_threads(s, scattered()); }
void BM_ExpandedProductSequential(benchmark::State& s) { run<false>(s, expanded_pair()); }
void BM_ExpandedProductPool(benchmark::State& s) { run<true>(s, expanded_pair()); }

BENCHMARK(BM_DenseSequential)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DensePool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SparseSequential)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SparsePool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DenseOnThreads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SparseOnThreads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScatteredOnThreads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExpandedProductSequential)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ExpandedProductPool)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PowerOfFourTerms)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

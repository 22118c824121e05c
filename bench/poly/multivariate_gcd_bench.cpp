// Benchmark of the multivariate gcd: the classic seven-variable problem
// (dense: the chosen method and the dense one alone) and the gcd of
// products of sparse polynomials in nine variables (the chosen method, the
// dense one and the sparse one forced).
//
// b1 = 1 + 3x1 + 5x2 + 7x3 + 9x4 + 11x5 + 13x6 + 15x7, b2 with the signs
// (-, -, -, +, -, -, +) on x1..x7, b3 with a minus on x7 only;
// gcd((b1^7 - 1)(b3^7 + 3), (b2^7 + 1)(b3^7 + 3)) = b3^7 + 3 (3432 terms).
// The answer is checked once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "poly/multivariate_gcd.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

struct Operands {
    Poly<Rational> a, b, expected;
};

const Operands& seven_variable_operands() {
    static const Operands ops = [] {
        const std::vector<std::string> v = {"x1", "x2", "x3", "x4", "x5", "x6", "x7"};
        auto linear = [&](const std::vector<int>& signs) {
            Poly<Rational> p(Rational(1), v);
            for (std::size_t i = 0; i < v.size(); ++i) {
                p = p + Poly<Rational>(Rational(long(signs[i] * (2 * i + 3))), v) * Poly<Rational>(i, v);
            }
            return p;
        };
        const Poly<Rational> b1 = linear({1, 1, 1, 1, 1, 1, 1});
        const Poly<Rational> b2 = linear({-1, -1, -1, 1, -1, -1, 1});
        const Poly<Rational> b3 = linear({1, 1, 1, 1, 1, 1, -1});
        const Poly<Rational> g = poly_pow(b3, 7) + Poly<Rational>(Rational(3), v);
        Operands o{(poly_pow(b1, 7) - Poly<Rational>(Rational(1), v)) * g,
                   (poly_pow(b2, 7) + Poly<Rational>(Rational(1), v)) * g, make_monic(g)};
        const Poly<Rational> r = gcd_multivariate(o.a, o.b);
        if (r != o.expected || r.terms.size() != 3432) {
            std::fprintf(stderr, "seven-variable gcd: wrong answer (%zu terms)\n", r.terms.size());
            std::abort();
        }
        return o;
    }();
    return ops;
}

void BM_GcdSevenVariables(benchmark::State& state) {
    const Operands& ops = seven_variable_operands();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gcd_multivariate(ops.a, ops.b));
    }
}
BENCHMARK(BM_GcdSevenVariables)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GcdSevenVariablesDense(benchmark::State& state) {
    const Operands& ops = seven_variable_operands();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gcd_multivariate_dense(ops.a, ops.b));
    }
}
BENCHMARK(BM_GcdSevenVariablesDense)->Unit(benchmark::kMillisecond)->Iterations(3);

// g, f1, f2: 20 terms each in nine variables, exponents 0..4, coefficients
// below 100 in size, from a fixed seed; gcd(g f1, g f2) = g made monic.
Poly<Rational> sparse_bench_poly(std::mt19937_64& gen, const std::vector<std::string>& v) {
    std::uniform_int_distribution<uint32_t> exponent(0, 4);
    std::uniform_int_distribution<long> coefficient(-99, 99);
    Poly<Rational> p(Rational(0), v);
    while (p.terms.size() < 20) {
        std::vector<uint32_t> e(v.size());
        for (uint32_t& x : e) x = exponent(gen);
        const long c = coefficient(gen);
        if (c != 0) p.add_term(Monomial(e), Rational(c));
    }
    return p;
}

const Operands& sparse_operands() {
    static const Operands ops = [] {
        const std::vector<std::string> v = {"x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9"};
        std::mt19937_64 gen(20261215);
        const Poly<Rational> g = sparse_bench_poly(gen, v);
        const Poly<Rational> f1 = sparse_bench_poly(gen, v);
        const Poly<Rational> f2 = sparse_bench_poly(gen, v);
        Operands o{g * f1, g * f2, make_monic(g)};
        for (const Poly<Rational>& r : {gcd_multivariate(o.a, o.b), gcd_multivariate_sparse(o.a, o.b)}) {
            if (r != o.expected) {
                std::fprintf(stderr, "sparse nine-variable gcd: wrong answer (%zu terms)\n", r.terms.size());
                std::abort();
            }
        }
        return o;
    }();
    return ops;
}

void BM_GcdSparseNineVariables(benchmark::State& state) {
    const Operands& ops = sparse_operands();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gcd_multivariate(ops.a, ops.b));
    }
}
BENCHMARK(BM_GcdSparseNineVariables)->Unit(benchmark::kMillisecond);

void BM_GcdSparseNineVariablesSparse(benchmark::State& state) {
    const Operands& ops = sparse_operands();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gcd_multivariate_sparse(ops.a, ops.b));
    }
}
BENCHMARK(BM_GcdSparseNineVariablesSparse)->Unit(benchmark::kMillisecond);

void BM_GcdSparseNineVariablesDense(benchmark::State& state) {
    const Operands& ops = sparse_operands();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gcd_multivariate_dense(ops.a, ops.b));
    }
}
BENCHMARK(BM_GcdSparseNineVariablesDense)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

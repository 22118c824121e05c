// Benchmark of the multivariate gcd: the classic seven-variable problem.
//
// b1 = 1 + 3x1 + 5x2 + 7x3 + 9x4 + 11x5 + 13x6 + 15x7, b2 with the signs
// (-, -, -, +, -, -, +) on x1..x7, b3 with a minus on x7 only;
// gcd((b1^7 - 1)(b3^7 + 3), (b2^7 + 1)(b3^7 + 3)) = b3^7 + 3 (3432 terms).
// The answer is checked once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

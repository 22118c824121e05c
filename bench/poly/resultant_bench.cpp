// Benchmark of the resultant in a named variable: two random dense
// polynomials of bidegree (16, 10) in (x, y), coefficients in [-9, 9]
// (fixed seed), eliminated in x; the result has degree 320 in y. The answer
// is checked once, outside the timed loop, against the univariate resultant
// of the specialisations at three points.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/resultant.h"
#include "poly/sample_values.h"

namespace tovalix {
namespace {

Poly<Rational> random_bidegree(std::mt19937_64& gen, uint32_t dx, uint32_t dy) {
    std::uniform_int_distribution<long> coef(-9, 9);
    Poly<Rational> p(Rational(0), {"x", "y"});
    for (uint32_t i = 0; i <= dx; ++i) {
        for (uint32_t j = 0; j <= dy; ++j) {
            long c = coef(gen);
            if (i == dx && j == dy && c == 0) c = 1;
            p.add_term(Monomial({i, j}), Rational(c));
        }
    }
    return p;
}

struct Operands {
    Poly<Rational> a, b;
};

const Operands& operands() {
    static const Operands ops = [] {
        std::mt19937_64 gen(1610);
        Operands o{random_bidegree(gen, 16, 10), random_bidegree(gen, 16, 10)};
        const Poly<Rational> r = resultant_sylvester(o.a, o.b, "x");
        bool ok = degree_in(r, 0) == 320;
        for (long y : {-3L, 2L, 7L}) {
            const Poly<Rational> as = evaluate_and_drop_variable(o.a, 1, Rational(y));
            const Poly<Rational> bs = evaluate_and_drop_variable(o.b, 1, Rational(y));
            ok = ok && evaluate_univariate(r, Rational(y)) == resultant(as, bs);
        }
        if (!ok) {
            std::fprintf(stderr, "resultant (16, 10): wrong answer\n");
            std::abort();
        }
        return o;
    }();
    return ops;
}

void BM_ResultantBidegree16x10(benchmark::State& state) {
    const Operands& ops = operands();
    for (auto _ : state) benchmark::DoNotOptimize(resultant_sylvester(ops.a, ops.b, "x"));
}
BENCHMARK(BM_ResultantBidegree16x10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

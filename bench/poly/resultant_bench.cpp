// Benchmarks of the resultant.
// - In a named variable: two random dense polynomials of bidegree (16, 10) in
//   (x, y), coefficients in [-9, 9] (fixed seed), eliminated in x; the result
//   has degree 320 in y. The answer is checked once, outside the timed loop,
//   against the univariate resultant of the specialisations at three points.
// - A sparse operand of high degree against a dense one of degree 48 to 64,
//   by the road from the terms and by the dense evaluation road side by side
//   (arguments: the case, then 0 for the terms, 1 for the dense road). Each
//   case's two answers are compared once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"
#include "poly/resultant.h"
#include "poly/resultant_modular.h"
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

// x^e over ["x"] with coefficient c.
Poly<Rational> term(long c, uint32_t e) {
    Poly<Rational> p(Rational(0), {"x"});
    p.add_term(Monomial({e}), Rational(c));
    return p;
}

// Dense of degree n, coefficients in [-9, 9], leading coefficient `lead`.
Poly<Rational> random_dense(std::mt19937_64& gen, uint32_t n, const Rational& lead, long den) {
    std::uniform_int_distribution<long> coef(-9, 9), d(1, den);
    Poly<Rational> p(Rational(0), {"x"});
    for (uint32_t i = 0; i < n; ++i) p.add_term(Monomial({i}), Rational(coef(gen), d(gen)));
    p.add_term(Monomial({n}), lead);
    return p;
}

// The cases: x^1000 + 1 against (2x + 3)(x - 1)^63; x^2001 + x^700 - 1
// against (2x + 3)(x^2 + x + 2)^31 + x; x^5000 + x + 1 against random g of
// degree 64 with leading coefficient 3, of degree 48 with fractions, of
// degree 64 monic.
const std::vector<Operands>& sparse_cases() {
    static const std::vector<Operands> cases = [] {
        std::vector<Operands> c;
        Poly<Rational> g = term(2, 1) + term(3, 0);
        for (int i = 0; i < 63; ++i) g = g * (term(1, 1) + term(-1, 0));
        c.push_back({term(1, 1000) + term(1, 0), g});
        Poly<Rational> h = term(2, 1) + term(3, 0);
        for (int i = 0; i < 31; ++i) h = h * (term(1, 2) + term(1, 1) + term(2, 0));
        c.push_back({term(1, 2001) + term(1, 700) + term(-1, 0), h + term(1, 1)});
        std::mt19937_64 gen(1612);
        const Poly<Rational> f = term(1, 5000) + term(1, 1) + term(1, 0);
        c.push_back({f, random_dense(gen, 64, Rational(3), 1)});
        c.push_back({f, random_dense(gen, 48, Rational(7, 2), 5)});
        c.push_back({f, random_dense(gen, 64, Rational(1), 1)});
        for (const Operands& o : c) {
            if (resultant_modular_road(o.a, o.b, ResultantRoad::kFastest) !=
                resultant_modular_road(o.a, o.b, ResultantRoad::kDense)) {
                std::fprintf(stderr, "resultant, sparse against dense: the roads disagree\n");
                std::abort();
            }
        }
        return c;
    }();
    return cases;
}

void BM_ResultantSparseAgainstDense(benchmark::State& state) {
    const Operands& o = sparse_cases()[static_cast<std::size_t>(state.range(0))];
    const ResultantRoad road = state.range(1) == 0 ? ResultantRoad::kFastest : ResultantRoad::kDense;
    for (auto _ : state) benchmark::DoNotOptimize(resultant_modular_road(o.a, o.b, road));
}
BENCHMARK(BM_ResultantSparseAgainstDense)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"case", "dense"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

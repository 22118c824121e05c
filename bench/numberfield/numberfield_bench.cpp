// Field discriminants of two fields with large discriminants, factoring over
// Q(cbrt 2), and primitive elements of two large finite fields. Each answer
// is checked once before timing (PARI/GP: nfdisc 7 ms and 59 ms, nffactor
// 0.1 ms, ffprimroot under 1 ms on this machine).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "bench/bench_check.h"
#include "numberfield/factor_over_number_field.h"
#include "numberfield/finite_field.h"
#include "numberfield/maximal_order.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "tests/numberfield/field_test_util.h"

namespace tovalix {
namespace {

using testing_nf::upoly;

// The maximal order is kept per polynomial; the timing is of a fresh
// computation, so each round uses the field of f(x + k), whose
// discriminant is the same.
void field_discriminant(benchmark::State& state, std::vector<Rational> c, const char* expected) {
    bench_check(number_field_discriminant(upoly(c)).get_str() == expected, "d_K");
    long k = 1;
    for (auto _ : state) {
        // f(x + k): the same field, a polynomial the cache has not seen
        Poly<Rational> f = upoly(c), g;
        g.variables = {"x"};
        Poly<Rational> power = upoly({1}), linear = upoly({k++, 1});
        for (std::size_t i = 0; i < c.size(); ++i) {
            Poly<Rational> term = power;
            for (auto& t : term.terms) t.coefficient *= c[i];
            g = g + term;
            power = power * linear;
        }
        benchmark::DoNotOptimize(number_field_discriminant(g));
    }
}

void BM_DiscriminantDegree6(benchmark::State& state) {
    field_discriminant(state, {1000003, 99991, 0, -12345, 0, 7, 1}, "140351543727609379152766282331886162384");
}
BENCHMARK(BM_DiscriminantDegree6)->Unit(benchmark::kMillisecond);

void BM_DiscriminantDegree8(benchmark::State& state) {
    field_discriminant(state, {1234567, -1000, 0, 0, 0, 0, 0, 3, 1},
                       "8163744205501931823084107552939379276600545314609");
}
BENCHMARK(BM_DiscriminantDegree8)->Unit(benchmark::kMillisecond);

void BM_FactorCubeRootOfTwo(benchmark::State& state) {
    const NumberFieldPtr K = make_number_field(upoly({-2, 0, 0, 1}));
    const Poly<NumberFieldElement> P = poly_over_field(upoly({-2, 0, 0, 1}), K);
    bench_check(factor_over_number_field(P).size() == 2, "x^3 - 2 over Q(cbrt 2)");
    for (auto _ : state) benchmark::DoNotOptimize(factor_over_number_field(P));
}
BENCHMARK(BM_FactorCubeRootOfTwo)->Unit(benchmark::kMillisecond);

void primitive_element_of(benchmark::State& state, uint64_t p, uint64_t k) {
    {
        const FiniteFieldExtension F(p, k, find_irreducible_modulus(p, k));
        bench_check(F.multiplicative_order(F.primitive_element()) == F.order() - 1, "primitive element");
    }
    for (auto _ : state) {
        const FiniteFieldExtension F(p, k, find_irreducible_modulus(p, k));
        benchmark::DoNotOptimize(F.primitive_element());
    }
}

void BM_PrimitiveElementGF2_64(benchmark::State& state) { primitive_element_of(state, 2, 64); }
BENCHMARK(BM_PrimitiveElementGF2_64)->Unit(benchmark::kMillisecond);

void BM_PrimitiveElementGF1000003_3(benchmark::State& state) { primitive_element_of(state, 1000003, 3); }
BENCHMARK(BM_PrimitiveElementGF1000003_3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

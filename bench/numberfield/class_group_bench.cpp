// Benchmarks of the class group, units and regulator by relations, proved by
// saturation, each regulator checked once against PARI's outside the timed
// loop. PARI/GP 2.15 on the same machine in one paired run, bnfinit(f, 1)
// and bnfcertify (ms): x^3 - 2 0.66 / 0.79, x^3 - 11 0.76 / 1.2,
// x^5 - x - 1 2.1 / 3.7, x^6 + x^5 - 5x^4 - 4x^3 + 6x^2 + 3x - 1 80 / 67.
// x^3 - x^2 - 1000003x + 7 (Bach's bound 20620, R = 7.7 10^8, units kept as
// products of relations), three interleaved rounds on a loaded machine
// (median CPU of 3 repetitions here, bnfinit(f, 1) in a loop of 10 in gp):
// 101 / 53.9, 145 / 51.7, 152 / 65.4 ms, ratio 1.9 to 2.8; in the same
// rounds x^3 - 2 at 1.9 to 2.9, x^3 - 11 at 4.3 to 8.2 (0.5 ms in PARI),
// x^5 - x - 1 at 1.1 to 1.7 and the sextic at 0.09.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "numberfield/class_group.h"

namespace tovalix {
namespace {

struct BenchField {
    std::vector<long> coefficients;  // constant term first
    double regulator;
};

const BenchField kBenchFields[] = {
    {{-2, 0, 0, 1}, 1.34737734832938410},
    {{-11, 0, 0, 1}, 5.58720662606090776},
    {{-1, -1, 0, 0, 0, 1}, 0.432343878824973521},
    {{-1, 3, 6, -4, -5, 1, 1}, 3.77450098008300977},
    {{7, -1000003, -1, 1}, 767769743.894111951946},
};

Poly<Rational> bench_field_polynomial(const BenchField& b) {
    Poly<Rational> f(Rational(0), {"x"});
    for (uint32_t i = 0; i < b.coefficients.size(); ++i) {
        if (b.coefficients[i] != 0) f.add_term(Monomial{i}, Rational(b.coefficients[i]));
    }
    return f;
}

void BM_NumberFieldClassGroup(benchmark::State& state) {
    const BenchField& b = kBenchFields[state.range(0)];
    const Poly<Rational> f = bench_field_polynomial(b);
    const double R = number_field_class_group(f, 128).regulator.to_double();
    if (std::fabs(R - b.regulator) > 1e-12 * b.regulator) {
        std::fprintf(stderr, "regulator %.17g, PARI %.17g\n", R, b.regulator);
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(number_field_class_group(f, 128));
}
BENCHMARK(BM_NumberFieldClassGroup)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Cubics of that size whose relations reach an S-unit group of index l only:
// the l-th roots of the products the characters find (or relations from the
// principal ideal such a product names) close it. PARI's bnfinit(f, 1) on the
// same machine (ms): x^3 - x^2 - 500009x + 3 123, x^3 + 1000003x + 1 234,
// x^3 - 2000003x + 11 479, x^3 - x^2 + 800011x + 17 57, x^3 + 2x^2 + 900001x + 1 387.
struct LargeBenchField {
    std::vector<long> coefficients;  // constant term first
    const char* cyc;                 // PARI's bnf.cyc, ascending
    double regulator;
};

const LargeBenchField kLargeBenchFields[] = {
    {{3, -500009, -1, 1}, "4", 78594615.2424965137556},
    {{1, 1000003, 0, 1}, "2,6924140", 13.8155135579597741141},
    {{11, -2000003, 0, 1}, "", 835722270.395695182465},
    {{17, 800011, -1, 1}, "5", 22328682.1751244886189},
    {{1, 900001, 2, 1}, "2,3919522", 13.7101511534144725016},
};

void BM_NumberFieldClassGroupLargeCubics(benchmark::State& state) {
    const LargeBenchField& b = kLargeBenchFields[state.range(0)];
    const Poly<Rational> f = bench_field_polynomial(BenchField{b.coefficients, b.regulator});
    const ClassGroupResult r = number_field_class_group(f, 128);
    std::string cyc;
    for (const auto& d : r.invariants) cyc += (cyc.empty() ? "" : ",") + d.get_str();
    const double R = r.regulator.to_double();
    if (cyc != b.cyc || std::fabs(R - b.regulator) > 1e-12 * b.regulator) {
        std::fprintf(stderr, "group [%s] regulator %.17g, PARI [%s] %.17g\n", cyc.c_str(), R, b.cyc, b.regulator);
        std::abort();
    }
    for (auto _ : state) benchmark::DoNotOptimize(number_field_class_group(f, 128));
}
BENCHMARK(BM_NumberFieldClassGroupLargeCubics)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

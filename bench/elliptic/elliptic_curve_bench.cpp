// Timings of the arithmetic of curves over Q against PARI/GP's (ellap at 10^15: 2.1 ms;
// lfun(E, 1) of 5077a1: 17 ms; ellglobalred + elltors of the Z/2 x Z/8 curve: 0.14 ms;
// ellheight of a 5077a1 generator: 0.16 ms; ellrank of 37a1, 389a1, 5077a1 and 571a1:
// about 5 ms each), each answer checked once before it is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "bench/bench_check.h"
#include "elliptic/heights.h"
#include "elliptic/l_series.h"
#include "elliptic/local_reduction.h"
#include "elliptic/point_count.h"
#include "elliptic/torsion.h"
#include "elliptic/two_descent.h"

namespace tovalix {
namespace {

WeierstrassCurve short_curve(long a, long b) { return short_weierstrass_curve(Rational(a), Rational(b)); }

void BM_ApNear1e15(benchmark::State& state) {
    const GlobalReduction g = global_reduction(short_curve(-1, 0));
    const mpz_class p("1000000000000037");
    bench_check(elliptic_ap(g, p) == 35873758, "a_p of y^2 = x^3 - x at 10^15 + 37");
    for (auto _ : state) benchmark::DoNotOptimize(elliptic_ap(g, p));
}

void BM_L1Of5077a1(benchmark::State& state) {
    // 5077a1 has w = -1, so the time is that of the root number (the functional equation is checked).
    const WeierstrassCurve e = short_curve(-112, 400);
    bench_check(elliptic_l_value_at_one(global_reduction(e), 64).is_zero(), "L(5077a1, 1) = 0");
    for (auto _ : state) benchmark::DoNotOptimize(elliptic_l_value_at_one(global_reduction(e), 64));
}

void BM_L1Of571a1(benchmark::State& state) {
    const WeierstrassCurve e = short_curve(-1204416, -508759920);
    const double l1 = elliptic_l_value_at_one(global_reduction(e), 64).to_double();
    bench_check(std::fabs(l1 - 1.72936502508744388) < 1e-14, "L(571a1, 1)");
    for (auto _ : state) benchmark::DoNotOptimize(elliptic_l_value_at_one(global_reduction(e), 64));
}

void BM_ConductorAndTorsionZ2xZ8(benchmark::State& state) {
    const WeierstrassCurve e = short_curve(-1386747, 368636886);
    {
        const GlobalReduction g = global_reduction(e);
        const TorsionSubgroup t = elliptic_torsion_subgroup(e, g);
        bench_check(g.conductor == 210 && t.structure == std::vector<long>{8, 2}, "conductor 210, Z/2 x Z/8");
    }
    for (auto _ : state) {
        const GlobalReduction g = global_reduction(e);
        benchmark::DoNotOptimize(g.conductor);
        benchmark::DoNotOptimize(elliptic_torsion_subgroup(e, g));
    }
}

void BM_HeightOf5077a1Generator(benchmark::State& state) {
    const WeierstrassCurve e{Rational(0), Rational(0), Rational(1), Rational(-7), Rational(6)};
    const CurvePoint p = CurvePoint::at(Rational(0), Rational(2));
    bench_check(std::fabs(elliptic_canonical_height(e, p, 64).to_double() - 0.990906333153087974) < 1e-14, "height");
    for (auto _ : state) benchmark::DoNotOptimize(elliptic_canonical_height(e, p, 64));
}

void BM_RankBoundCongruent1156(benchmark::State& state) {
    const WeierstrassCurve e = short_curve(-1156, 0);
    bench_check(elliptic_rank_bound(e).upper == 2, "rank bound of y^2 = x^3 - 34^2 x");
    for (auto _ : state) benchmark::DoNotOptimize(elliptic_rank_bound(e));
}

// The full 2-descent of curves without rational 2-torsion: the bound and the points found.
void BM_FullDescent(benchmark::State& state, long a, long b, const char* expected) {
    const WeierstrassCurve e = short_curve(a, b);
    bench_check(elliptic_rank_bound(e).to_string() == expected, expected);
    for (auto _ : state) benchmark::DoNotOptimize(elliptic_rank_bound(e));
}

BENCHMARK_CAPTURE(BM_FullDescent, 37a1, -16, 16, "rank = 1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullDescent, 389a1, -3024, 46224, "rank = 2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullDescent, 5077a1, -112, 400, "rank = 3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullDescent, 571a1, -1204416, -508759920, "rank ≤ 2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApNear1e15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_L1Of5077a1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_L1Of571a1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConductorAndTorsionZ2xZ8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightOf5077a1Generator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankBoundCongruent1156)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

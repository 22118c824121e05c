// Benchmarks of permutation groups: stabiliser chains of S_n and PSL(2,401),
// element lists, subgroup lattices, automorphisms and Sylow subgroups. Each
// answer is checked once before the timed loop.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>

#include "bench/bench_check.h"
#include "commands/core_texts.h"
#include "groups/group_closures.h"
#include "groups/group_isomorphism.h"
#include "groups/named_groups.h"
#include "groups/subgroup_lattice.h"
#include "groups/sylow.h"

namespace tovalix {
namespace {

// PSL(2, p) on the projective line: x -> x + 1 and x -> -1/x, with the
// point p standing for infinity.
PermutationGroup psl2(std::size_t p) {
    std::vector<std::size_t> shift(p + 1), invert(p + 1);
    for (std::size_t x = 0; x < p; ++x) shift[x] = (x + 1) % p;
    shift[p] = p;
    invert[0] = p;
    invert[p] = 0;
    for (std::size_t x = 1; x < p; ++x) {
        std::size_t y = 1;
        while ((x * y) % p != 1) ++y;
        invert[x] = (p - y) % p;
    }
    return PermutationGroup(p + 1, {Permutation(shift), Permutation(invert)});
}

void BM_OrderSymmetric(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    PermutationGroup g = symmetric_group(n);
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), n);
    bench_check(group_order(g) == f, "|S_n| = n!");
    for (auto _ : state) benchmark::DoNotOptimize(group_order(g));
}
BENCHMARK(BM_OrderSymmetric)->Arg(30)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_OrderPsl2_401(benchmark::State& state) {
    PermutationGroup g = psl2(401);
    bench_check(group_order(g) == 32240400, "|PSL(2,401)| = 32240400");
    for (auto _ : state) benchmark::DoNotOptimize(group_order(g));
}
BENCHMARK(BM_OrderPsl2_401)->Unit(benchmark::kMillisecond);

void BM_ElementsS8(benchmark::State& state) {
    PermutationGroup g = symmetric_group(8);
    bench_check(group_elements(g).size() == 40320, "|S8| elements");
    for (auto _ : state) benchmark::DoNotOptimize(group_elements(g));
}
BENCHMARK(BM_ElementsS8)->Unit(benchmark::kMillisecond);

void BM_SubgroupsSymmetric(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    PermutationGroup g = symmetric_group(n);
    bench_check(enumerate_subgroups(g).size() == (n == 5 ? 156u : 1455u), "subgroup count of S5 / S6");
    for (auto _ : state) benchmark::DoNotOptimize(enumerate_subgroups(g));
}
BENCHMARK(BM_SubgroupsSymmetric)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_AutomorphismGroupS6(benchmark::State& state) {
    PermutationGroup g = symmetric_group(6);
    bench_check(automorphism_list(g).size() == 1440, "|Aut(S6)| = 1440");
    for (auto _ : state) benchmark::DoNotOptimize(automorphism_list(g));
}
BENCHMARK(BM_AutomorphismGroupS6)->Unit(benchmark::kMillisecond);

void BM_SylowCommandS12(benchmark::State& state) {
    bench_check(core::sylow_of_group("S12", "2") == "1024", "Sylow 2 of S12");
    for (auto _ : state) benchmark::DoNotOptimize(core::sylow_of_group("S12", "2"));
}
BENCHMARK(BM_SylowCommandS12)->Unit(benchmark::kMillisecond);

// The Sylow 2-subgroup of S_n, as GAP's SylowSubgroup(SymmetricGroup(n), 2)
// (bench/groups/gap_pairs.sh times both). Checked: 2-part of n!, inside S_n.
// Five interleaved rounds, load 20 on 8 cores, medians here / GAP: S8 15 / 68
// us (0.22), S10 24 / 60 us (0.40), S12 41 / 69 us (0.60).
void BM_SylowSubgroupSymmetric(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    PermutationGroup g = symmetric_group(n);
    bench_check(group_order(sylow_subgroup(g, 2)) == sylow_order(g, 2), "Sylow 2-subgroup of S_n");
    for (auto _ : state) benchmark::DoNotOptimize(sylow_subgroup(symmetric_group(n), 2));
}
BENCHMARK(BM_SylowSubgroupSymmetric)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

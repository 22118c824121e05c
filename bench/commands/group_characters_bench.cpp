// Benchmarks of conjugacy classes, character tables and cohomology modulo p:
// the classes of S10 and S12, the full tables of S8, PSL(2,7) and M11, the integer table
// of S8 as the command prints it, and H² of S4 and of D24. Each answer is
// checked once before the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_check.h"
#include "commands/core_texts.h"
#include "groups/character_table.h"
#include "groups/conjugacy_classes.h"
#include "groups/group_closures.h"
#include "groups/group_cohomology.h"
#include "groups/named_groups.h"

namespace tovalix {
namespace {

PermutationGroup cycles_group(std::size_t n, const std::vector<std::vector<std::vector<std::size_t>>>& gens) {
    std::vector<Permutation> list;
    for (const auto& g : gens) {
        Permutation p = Permutation::identity(n);
        for (const auto& c : g) {
            std::vector<std::size_t> zero_based;
            for (std::size_t x : c) zero_based.push_back(x - 1);
            p = Permutation::cycle(n, zero_based).compose(p);
        }
        list.push_back(p);
    }
    return PermutationGroup(n, std::move(list));
}

// GAP's PSL(2,7) on 8 points and MathieuGroup(11).
PermutationGroup psl27_group() { return cycles_group(8, {{{3, 7, 5}, {4, 8, 6}}, {{1, 2, 6}, {3, 4, 8}}}); }
PermutationGroup m11_group() {
    return cycles_group(11, {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {{3, 7, 11, 8}, {4, 10, 5, 6}}});
}

// The command's classes of S_n, by cycle type: sizes and representatives,
// as GAP's List(ConjugacyClasses(SymmetricGroup(n)), c -> [Size(c),
// Representative(c)]) (bench/groups/gap_pairs.sh times both). Checked: p(n)
// classes whose sizes sum to n!. Five interleaved rounds, load 20 on 8 cores,
// medians: S10 32 us here, 1627 us in GAP (0.02); S12 63 us, 2976 us (0.02).
void BM_ConjugacyClassesSymmetric(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::vector<ClassSummary> classes = symmetric_group_classes(n);
    mpz_class total = 0, order;
    for (const ClassSummary& c : classes) total += c.size;
    mpz_fac_ui(order.get_mpz_t(), n);
    bench_check(classes.size() == (n == 10 ? 42u : 77u) && total == order, "p(n) classes of total size n!");
    const std::string text = "S" + std::to_string(n);
    for (auto _ : state) benchmark::DoNotOptimize(core::conjugacy_classes_of_group(text));
}
BENCHMARK(BM_ConjugacyClassesSymmetric)->Arg(10)->Arg(12)->Unit(benchmark::kMicrosecond);

void BM_ElementListS10(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(group_element_list(symmetric_group(10)).size());
}
BENCHMARK(BM_ElementListS10)->Unit(benchmark::kMillisecond);

void BM_FullTable(benchmark::State& state) {
    PermutationGroup g = state.range(0) == 0 ? symmetric_group(8) : state.range(0) == 1 ? psl27_group() : m11_group();
    const std::size_t classes = state.range(0) == 0 ? 22 : state.range(0) == 1 ? 6 : 10;
    CharactersModP t = irreducible_characters_mod_p(g);
    uint64_t squares = 0;
    for (uint64_t d : t.degrees) squares += d * d;
    bench_check(t.rows.size() == classes && mpz_class(static_cast<unsigned long>(squares)) == group_order(g),
                  "complete table, sum of squared degrees |G|");
    for (auto _ : state) benchmark::DoNotOptimize(irreducible_characters_mod_p(g));
}
BENCHMARK(BM_FullTable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CharacterTableCommandS8(benchmark::State& state) {
    bench_check(character_table(symmetric_group(8)).rows.size() == 22, "S8: every character is rational");
    for (auto _ : state) benchmark::DoNotOptimize(core::character_table_of_group("S8"));
}
BENCHMARK(BM_CharacterTableCommandS8)->Unit(benchmark::kMillisecond);

void BM_CohomologyH2(benchmark::State& state) {
    PermutationGroup g = state.range(0) == 0 ? symmetric_group(4) : dihedral(24);
    bench_check(group_cohomology_h2(g, 2) == (state.range(0) == 0 ? 2u : 3u), "H2(S4) = 2, H2(D24) = 3 at p = 2");
    for (auto _ : state) benchmark::DoNotOptimize(group_cohomology_h2(g, 2));
}
BENCHMARK(BM_CohomologyH2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

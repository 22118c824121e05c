// Throughput of the script converters on realistic and adversarial scripts of growing length.
#include <benchmark/benchmark.h>

#include <string>

#include "host/convert/script_converters.h"

namespace {

// Appends whole copies of block until the length reaches size, so the result overshoots to the
// next multiple of the block's length. For example, a 12-byte block and size 65536 take 5462
// copies, 65544 bytes. Reserving size plus one block covers that overshoot, so the string is
// allocated once.
std::string repeat_to_size(const std::string& block, std::size_t size) {
  std::string s;
  s.reserve(size + block.size());
  while (s.size() < size) s += block;
  return s;
}

const char* const kMacaulay2Block =
    "R = QQ[x,y,z];\nI = ideal(x*y, x*z, y*z);\n-- invariants\ngb I\ndim I\n"
    "primaryDecomposition I\nC = res I\n";
const char* const kMagmaBlock =
    "function f(n)\n  s := 0;\n  for i in [1..n by 2] do\n    if i mod 3 eq 0 then\n"
    "      s := s + i div 2; // halve\n    end if;\n  end for;\n  repeat s := s - 1; until s lt "
    "0;\n"
    "  return s;\nend function;\n";
const char* const kSingularBlock =
    "ring r = 0, (x,y,z), dp;\noption(redSB);\nideal I = x*y, x*z, y*z;\npoly f = x^2 + y;\n"
    "ideal J = std(I); // basis\nlist L = primdecGTZ(I);\nprint(L);\n";

// The converter is a template argument, so each benchmark calls its function directly. The byte
// rate and the complexity N both use the script's real length, not the requested size, so the
// overshoot from repeat_to_size is counted.
template <std::string (*Convert)(const std::string&)>
void run(benchmark::State& state, const std::string& script) {
  for (auto _ : state) benchmark::DoNotOptimize(Convert(script));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(script.size()));
  state.SetComplexityN(static_cast<int64_t>(script.size()));
}

// The realistic benchmarks repeat a block of ordinary code in each language, so the text is mostly
// well-formed and each construct closes.
void BM_Macaulay2Realistic(benchmark::State& state) {
  run<macaulay2_to_nuvalo_text>(state, repeat_to_size(kMacaulay2Block, state.range(0)));
}
void BM_MagmaRealistic(benchmark::State& state) {
  run<magma_to_nuvalo_text>(state, repeat_to_size(kMagmaBlock, state.range(0)));
}
void BM_SingularRealistic(benchmark::State& state) {
  run<singular_to_nuvalo_text>(state, repeat_to_size(kSingularBlock, state.range(0)));
}
// Many starts of constructs that never close: a backtracking search rescans
// the rest of the text from every start.
void BM_Macaulay2Unclosed(benchmark::State& state) {
  run<macaulay2_to_nuvalo_text>(state, repeat_to_size("a=b[I=ideal(", state.range(0)));
}
void BM_MagmaUnclosed(benchmark::State& state) {
  run<magma_to_nuvalo_text>(state, repeat_to_size("until x ", state.range(0)));
}
void BM_SingularUnclosed(benchmark::State& state) {
  run<singular_to_nuvalo_text>(state, repeat_to_size("ring r=0,(ideal I = x ", state.range(0)));
}

// With a multiplier of 8 between 64 KiB and 8 MiB, the sizes are 65536, 524288, 4194304 and
// 8388608 bytes, and the times are fitted against a linear model.
#define TOVALIX_CONVERT_SIZES \
  RangeMultiplier(8)->Range(64 << 10, 8 << 20)->Complexity(benchmark::oN)
BENCHMARK(BM_Macaulay2Realistic)->TOVALIX_CONVERT_SIZES;
BENCHMARK(BM_MagmaRealistic)->TOVALIX_CONVERT_SIZES;
BENCHMARK(BM_SingularRealistic)->TOVALIX_CONVERT_SIZES;
BENCHMARK(BM_Macaulay2Unclosed)->TOVALIX_CONVERT_SIZES;
BENCHMARK(BM_MagmaUnclosed)->TOVALIX_CONVERT_SIZES;
BENCHMARK(BM_SingularUnclosed)->TOVALIX_CONVERT_SIZES;

}  // namespace

BENCHMARK_MAIN();

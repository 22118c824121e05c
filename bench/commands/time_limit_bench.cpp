// How soon the determinant of a fully symbolic 1000 x 1000 matrix ends under a
// wall-clock limit of 5 s: the target is the limit plus at most one second,
// the text (a million symbols) read and converted included.  It may end
// sooner, refused by the memory budget before its tables are taken; either
// limit's error is checked outside the timed loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "commands/core_texts.h"
#include "tests/commands/commands_test_util.h"

namespace {

using tovalix::commands_test::symbolic_matrix;

// The error code the call ends with under the limit (0 when it answers).
int det_under_limit(const std::string& text, std::uint64_t seconds) {
    tovalix::set_wall_clock_limit(seconds);
    int code = 0;
    try {
        (void)tovalix::core::det(text);
        tovalix::rethrow_if_wall_clock_expired();
    } catch (const tovalix::Error& e) {
        code = e.code();
    }
    tovalix::set_wall_clock_limit(0);
    return code;
}

void BM_SymbolicDeterminantUnderLimit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = symbolic_matrix(n);
    constexpr std::uint64_t kLimit = 5;
    const int code = det_under_limit(text, kLimit);
    if (code != static_cast<int>(tovalix::ErrorCode::kTimedOut) &&
        code != static_cast<int>(tovalix::ErrorCode::kResourceLimit)) {
        std::fprintf(stderr, "det of the %d x %d symbolic matrix ended with code %d, not a limit\n", n, n, code);
        std::exit(1);
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(det_under_limit(text, kLimit));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["past_limit_s"] = seconds - static_cast<double>(kLimit);
    }
}
BENCHMARK(BM_SymbolicDeterminantUnderLimit)->Arg(1000)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

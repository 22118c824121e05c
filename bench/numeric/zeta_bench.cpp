// Benchmark of zeta(1/2) from 2,500 to 20,000 digits, paired with PARI/GP (run by hand).
// Each value is checked once, outside the timed loop: against MPFR's own zeta
// at 2,500 digits, and at every size against the same value to 64 more bits.
// BM_GpZetaHalf runs gp (when it is installed) in a fresh process per
// iteration and takes gp's own time of `zeta(1/2)` at that precision
// (manual time), so start-up is not counted. Run paired and interleaved:
//   numeric_zeta_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cstdio>
#include <string>

#include "bench/bench_check.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {
namespace {

std::size_t bits_of_digits(long digits) { return static_cast<std::size_t>(static_cast<double>(digits) * 3.3219280948873623) + 16; }

BigFloat half(std::size_t bits) {
    BigFloat h(bits);
    mpfr_set_d(h.get(), 0.5, MPFR_RNDN);
    return h;
}

void check_value(long digits) {
    const std::size_t bits = bits_of_digits(digits);
    const BigFloat z = zeta(half(bits), bits);
    BigFloat finer = zeta(half(bits + 64), bits + 64);
    BigFloat rounded(bits);
    mpfr_set(rounded.get(), finer.get(), MPFR_RNDN);
    bench_check(mpfr_equal_p(z.get(), rounded.get()) != 0, "zeta(1/2) differs from its value to 64 more bits");
    if (digits <= 2500) {
        BigFloat mpfr_value(bits);
        mpfr_zeta(mpfr_value.get(), half(bits).get(), MPFR_RNDN);
        bench_check(mpfr_equal_p(z.get(), mpfr_value.get()) != 0, "zeta(1/2) differs from MPFR's zeta");
    }
}

void BM_ZetaHalf(benchmark::State& state) {
    const long digits = state.range(0);
    check_value(digits);
    const std::size_t bits = bits_of_digits(digits);
    const BigFloat s = half(bits);
    for (auto _ : state) benchmark::DoNotOptimize(zeta(s, bits));
}
BENCHMARK(BM_ZetaHalf)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(15000)->Arg(20000)->Unit(benchmark::kMillisecond);

// gp's time of zeta(1/2) at `digits` digits, in seconds; negative when gp cannot be run.
double gp_seconds(long digits) {
    const std::string command = "printf 'default(parisizemax, 2000000000);\\ndefault(realprecision, " +
                                std::to_string(digits) +
                                ");\\nt = getabstime(); z = zeta(1/2); print(getabstime() - t);\\n' | gp -q -f 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    long ms = -1;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) std::sscanf(line, "%ld", &ms);
    if (pclose(pipe) != 0) return -1;
    return ms < 0 ? -1 : static_cast<double>(ms) / 1000;
}

void BM_GpZetaHalf(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = gp_seconds(state.range(0));
        if (seconds < 0) {
            state.SkipWithError("gp is not available");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_GpZetaHalf)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(15000)->Arg(20000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// The singularity commands as users call them, parsing included: Milnor and
// Tjurina numbers of non-quasi-homogeneous germs, genera of curves singular
// at infinity, a spectrum and normalizations.  Each answer is checked once against
// Singular's (tests/algebra/singularities/singular_reference.sing) outside
// the timed loop.
#include <benchmark/benchmark.h>

#include <string>

#include "commands/core_texts.h"

namespace {

using Text = std::string (*)(const std::string&);

// Calls the command once untimed and compares its text exactly with the reference. On a mismatch
// the benchmark is skipped with an error and the timed loop is not entered.
void run(benchmark::State& state, Text command, const std::string& f, const std::string& expected) {
    // The command takes the polynomial as text, so parsing is timed along with the computation.
    const std::string answer = command(f);
    // The message carries both texts, so a mismatch can be read from the report alone.
    if (answer != expected) state.SkipWithError(("answered " + answer + ", expected " + expected).c_str());
    for (auto _ : state) benchmark::DoNotOptimize(command(f));
}

void BM_MilnorTpqr(benchmark::State& s) {
    run(s, tovalix::core::milnor_number_text, "x^30 + y^31 + z^32 + x*y*z", "92");
}
void BM_MilnorThreeVariables(benchmark::State& s) {
    run(s, tovalix::core::milnor_number_text, "x^7 + y^8 + z^9 + x^2*y^2*z^2 + x^3*y^3", "203");
}
void BM_TjurinaThreeVariables(benchmark::State& s) {
    run(s, tovalix::core::tjurina_number_text, "x^7 + y^8 + z^9 + x^2*y^2*z^2 + x^3*y^3", "167");
}
void BM_MilnorPlaneW(benchmark::State& s) {
    run(s, tovalix::core::milnor_number_text, "(x^3 - y^5)^3 + x^8*y^2 + y^17", "114");
}
void BM_TjurinaPlaneW(benchmark::State& s) {
    run(s, tovalix::core::tjurina_number_text, "(x^3 - y^5)^3 + x^8*y^2 + y^17", "92");
}
void BM_GenusGridOfLines(benchmark::State& s) {
    run(s, tovalix::core::plane_curve_genus_text, "x*(x-1)*(x-2)*(x-3)*y*(y-1)*(y-2)*(y-3)", "-7");
}
void BM_GenusSingularAtInfinity(benchmark::State& s) {
    run(s, tovalix::core::plane_curve_genus_text, "(y^2 - x^3)^2 - x^5*y", "0");
}
void BM_NormalizationE8(benchmark::State& s) {
    run(s, tovalix::core::normalization_text, "x^3 + y^5", "1: (y^2)/(x)");
}
void BM_NormalizationTwoPuiseuxPairs(benchmark::State& s) {
    run(s, tovalix::core::normalization_text, "(y^2 - x^3)^2 - x^5*y", "1: (y^2)/(x^3)");
}
void BM_NormalizationWhitneyUmbrella(benchmark::State& s) {
    run(s, tovalix::core::normalization_text, "x^2 - y^2*z", "1: (y*z)/(x)");
}
void BM_SpectrumE(benchmark::State& s) {
    // The spectrum is checked only by its first eight characters: it must open with the smallest
    // value, -13/60. Any other answer is shown in full as the error.
    const std::string f = "x^3 + y^4 + z^5";
    const std::string answer = tovalix::core::singularity_spectrum_text(f);
    if (answer.substr(0, 8) != "[-13/60,") s.SkipWithError(answer.c_str());
    for (auto _ : s) benchmark::DoNotOptimize(tovalix::core::singularity_spectrum_text(f));
}

// Each command is registered on its own, in milliseconds, with the library choosing the iteration
// count.
BENCHMARK(BM_MilnorTpqr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MilnorThreeVariables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TjurinaThreeVariables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MilnorPlaneW)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TjurinaPlaneW)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenusGridOfLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenusSingularAtInfinity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalizationE8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalizationTwoPuiseuxPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalizationWhitneyUmbrella)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumE)->Unit(benchmark::kMillisecond);

}  // namespace
// The library's own main parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();

// The Hilbert class polynomial of D = -40003, of degree h = 30 (PARI/GP
// polclass 246 ms), checked once outside the timed loop against PARI/GP's
// H(0) and H(1) modulo 10^9 + 7.
#include <benchmark/benchmark.h>


#include "bench/bench_check.h"
#include "elliptic/hilbert_class_polynomial.h"

namespace tovalix {
namespace {

void BM_HilbertClassPolynomial40003(benchmark::State& state) {
    const mpz_class D(-40003L);
    const std::vector<mpz_class> H = hilbert_class_polynomial(D);
    bench_check(H.size() == 31 && H.front() == 1, "degree of H_-40003");
    const mpz_class p(1000000007L);
    mpz_class at_one = 0;
    for (const mpz_class& c : H) at_one += c;
    bench_check(mpz_class(H.back() % p + p) % p == 718315063, "H_-40003(0) mod 10^9 + 7");
    bench_check(mpz_class(at_one % p + p) % p == 728578594, "H_-40003(1) mod 10^9 + 7");
    for (auto _ : state) benchmark::DoNotOptimize(hilbert_class_polynomial(D));
}
BENCHMARK(BM_HilbertClassPolynomial40003)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

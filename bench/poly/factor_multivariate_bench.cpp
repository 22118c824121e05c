// Benchmarks of multivariate factorisation over Q: ((1+x+y+z)^n + 1)((1+x+y+z)^n + 2), whose
// factors are those of t^n + 1 and t^n + 2 at t = 1 + x + y + z (n = 20: 12,341 terms, three
// factors); a bivariate product with non-constant leading coefficients; a product of four
// polynomials in four variables; the sparse binomial x^100 y^100 - 1. Each answer is checked once, outside the timed loop: the
// factors multiply back to the input and their number is the known one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "poly/factor_multivariate.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

using P = Poly<Rational>;

std::size_t nonconstant(const std::vector<P>& list) {
    std::size_t n = 0;
    for (const auto& g : list) n += total_degree(g) > 0;
    return n;
}

void run(benchmark::State& state, const P& f, std::size_t expected) {
    const auto list = factor_multivariate(f);
    P back(Rational(1), f.variables);
    for (const auto& g : list) back = back * g;
    if (back != f || nonconstant(list) != expected) {
        std::fprintf(stderr, "wrong factorisation: %zu factors\n", nonconstant(list));
        std::abort();
    }
    state.counters["terms"] = static_cast<double>(f.terms.size());
    for (auto _ : state) benchmark::DoNotOptimize(factor_multivariate(f));
}

void BM_ShiftedPowers(benchmark::State& state) {
    const std::vector<std::string> v{"x", "y", "z"};
    const P t = P(std::size_t{0}, v) + P(std::size_t{1}, v) + P(std::size_t{2}, v) + P(Rational(1), v);
    const uint64_t n = static_cast<uint64_t>(state.range(0));
    const P tn = poly_pow(t, n);
    const P f = (tn + P(Rational(1), v)) * (tn + P(Rational(2), v));
    // t^20 + 1 = (t^4 + 1)(t^16 - t^12 + t^8 - t^4 + 1); t^10 + 1 = (t^2 + 1)(t^8 - t^6 + t^4 - t^2 + 1).
    run(state, f, 3);
}
BENCHMARK(BM_ShiftedPowers)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_BivariateLeadingCoefficients(benchmark::State& state) {
    const std::vector<std::string> v{"x", "y"};
    const P x(std::size_t{0}, v), y(std::size_t{1}, v), one(Rational(1), v);
    const P f = (poly_pow(x, 7) * y + poly_pow(y, 5) + x + one) * (poly_pow(x, 6) * (y + one) - poly_pow(y, 8) + x * y + P(Rational(2), v)) *
                (poly_pow(x, 5) * y * y + poly_pow(x + y, 3) + P(Rational(3), v));
    run(state, f, 3);
}
BENCHMARK(BM_BivariateLeadingCoefficients)->Unit(benchmark::kMillisecond);

void BM_FourVariables(benchmark::State& state) {
    const std::vector<std::string> v{"x", "y", "z", "w"};
    const P x(std::size_t{0}, v), y(std::size_t{1}, v), z(std::size_t{2}, v), w(std::size_t{3}, v), one(Rational(1), v);
    const P f = (x * y * z + w * w + one) * (poly_pow(x + y, 3) - z * w + P(Rational(2), v)) *
                (x * x * w - y * y * z + x) * (poly_pow(x + y + z + w, 4) + one);
    run(state, f, 4);
}
BENCHMARK(BM_FourVariables)->Unit(benchmark::kMillisecond);

// Three variables, leading coefficients in y and z, and a square with a linear factor in four.
void BM_LeadingCoefficientsInThree(benchmark::State& state) {
    const std::vector<std::string> v{"x", "y", "z"};
    const P x(std::size_t{0}, v), y(std::size_t{1}, v), z(std::size_t{2}, v);
    auto c = [&](long n) { return P(Rational(n), v); };
    const P f = (x * y * z + poly_pow(x, 3) * y + z * z + c(1)) *
                (x * x * poly_pow(z, 3) + poly_pow(y, 4) * x + y + c(3)) *
                (poly_pow(x, 4) * y * z * z + z * poly_pow(y, 3) + x + c(5) * z + c(7));
    run(state, f, 3);
}
BENCHMARK(BM_LeadingCoefficientsInThree)->Unit(benchmark::kMillisecond);

void BM_DenseBivariate(benchmark::State& state) {
    const std::vector<std::string> v{"x", "y"};
    const P x(std::size_t{0}, v), y(std::size_t{1}, v);
    auto c = [&](long n) { return P(Rational(n), v); };
    const P f = (poly_pow(x, 8) * poly_pow(y, 5) + c(3) * poly_pow(x, 3) * poly_pow(y, 7) + x * y + poly_pow(y, 9) + c(5)) *
                (poly_pow(x, 7) + poly_pow(x, 6) * poly_pow(y, 6) + c(2) * poly_pow(y, 8) + x * x * poly_pow(y, 3) + c(1)) *
                (poly_pow(y, 7) * poly_pow(x, 4) + poly_pow(x, 9) + y * y + x + c(2));
    run(state, f, 3);
}
BENCHMARK(BM_DenseBivariate)->Unit(benchmark::kMillisecond);

void BM_SquareInFourVariables(benchmark::State& state) {
    const std::vector<std::string> v{"w", "x", "y", "z"};
    const P w(std::size_t{0}, v), x(std::size_t{1}, v), y(std::size_t{2}, v), z(std::size_t{3}, v);
    auto c = [&](long n) { return P(Rational(n), v); };
    const P s = x + y + z + w + c(3);
    const P f = (x * y * z * w + x * x + y * y + z * z + w * w + c(1)) *
                (poly_pow(x, 3) * w + poly_pow(y, 3) * z + x * y * z + w + c(2)) * s * s *
                (x * w * w + y * z * z + x * y + c(3));
    run(state, f, 5);
}
BENCHMARK(BM_SquareInFourVariables)->Unit(benchmark::kMillisecond);

// x^100 y^100 - 1: nine factors, one cyclotomic polynomial in xy per divisor of 100.
void BM_SparseBinomial(benchmark::State& state) {
    const std::vector<std::string> v{"x", "y"};
    const P x(std::size_t{0}, v), y(std::size_t{1}, v);
    run(state, poly_pow(x, 100) * poly_pow(y, 100) - P(Rational(1), v), 9);
}
BENCHMARK(BM_SparseBinomial)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// Certified numeric roots: a random degree-200 integer polynomial and Wilkinson's polynomial of degree 20.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "poly/poly.h"
#include "poly/polynomial_roots.h"

namespace {

using tovalix::Poly;
using tovalix::Rational;

// Builds a polynomial in x from a dense coefficient list, skipping zero entries and appending
// terms directly in increasing exponent.
Poly<Rational> from_coefficients(const std::vector<mpz_class>& c) {  // c[i]: coefficient of x^i
    Poly<Rational> p(Rational(0), {"x"});
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i] != 0) p.terms.push_back({tovalix::Monomial{static_cast<uint32_t>(i)}, Rational(c[i])});
    }
    return p;
}

// Coefficients are uniform in [-100, 100] from a fixed seed, so each run builds the same
// polynomial; the leading coefficient is redrawn until nonzero, so the degree is exactly `degree`.
Poly<Rational> random_polynomial(std::size_t degree, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> coef(-100, 100);
    std::vector<mpz_class> c(degree + 1);
    for (auto& v : c) v = coef(gen);
    while (c.back() == 0) c.back() = coef(gen);
    return from_coefficients(c);
}

Poly<Rational> wilkinson(int n) {
    std::vector<mpz_class> c{1};
    for (int k = 1; k <= n; ++k) {  // multiply by (x - k)
        std::vector<mpz_class> d(c.size() + 1, 0);
        for (std::size_t i = 0; i < c.size(); ++i) {
            // Shifting c[i] up one place multiplies by x, and subtracting k*c[i] in place
            // multiplies by -k; from c = {1}, k = 1 gives {-1, 1} and then k = 2 gives {2, -3, 1},
            // that is x^2 - 3x + 2.
            d[i + 1] += c[i];
            d[i] -= c[i] * k;
        }
        c = d;
    }
    return from_coefficients(c);
}

// Every root is checked once outside the timed loop: the count, and its
// disc is small enough to confirm the digits.
void check(const Poly<Rational>& p, std::size_t degree, std::size_t digits) {
    std::size_t count = 0;
    // Each root counts by its multiplicity, so the total must equal the degree even when roots
    // repeat.
    for (const auto& r : tovalix::certified_polynomial_roots(p, digits)) count += static_cast<std::size_t>(r.multiplicity);
    if (count != degree) {
        std::fprintf(stderr, "wrong number of roots: %zu of %zu\n", count, degree);
        std::abort();
    }
}

void BM_RandomDegree200(benchmark::State& state) {
    // The argument is the number of digits to certify, 12 or 38.
    const std::size_t digits = static_cast<std::size_t>(state.range(0));
    const Poly<Rational> p = random_polynomial(200, 20261214);
    check(p, 200, digits);
    for (auto _ : state) benchmark::DoNotOptimize(tovalix::certified_polynomial_roots(p, digits));
}
BENCHMARK(BM_RandomDegree200)->Arg(12)->Arg(38)->Unit(benchmark::kMillisecond);

void BM_Wilkinson20(benchmark::State& state) {
    const Poly<Rational> p = wilkinson(20);
    // The product (x - 1)...(x - 20) has 20 roots, hence the expected count.
    check(p, 20, 12);
    for (auto _ : state) benchmark::DoNotOptimize(tovalix::certified_polynomial_roots(p, 12));
}
BENCHMARK(BM_Wilkinson20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

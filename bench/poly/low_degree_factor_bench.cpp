// Degree 2 and 3 over Q: the quadratic formula and the rational root test
// against the modular method (factor_square_free_integer) on the same inputs,
// split and irreducible, with end coefficients of growing size. The answers of
// both roads are compared once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "poly/factor_low_degree.h"
#include "poly/factor_zassenhaus.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"

namespace tovalix {
namespace {

// Schoolbook product of dense coefficient vectors, with entry i the coefficient of x^i. Sizes m
// and n give m + n - 1 entries. Example: {7, 3} times {-1, 5} is (7 + 3x)(-1 + 5x) = -7 + 32x +
// 15x^2, which gives {-7, 32, 15}.
IntCoeffs mul(const IntCoeffs& a, const IntCoeffs& b) {
    IntCoeffs c(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
    return c;
}

// Exact 10^k in GMP, so k = 30 does not overflow a machine word.
mpz_class ten_to(int k) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(k));
    return r;
}

std::vector<IntCoeffs> low_degree(const IntCoeffs& f) {
    const Poly<Rational> g = univariate_from_integers(f, {"x"});
    std::vector<IntCoeffs> out;
    // Three coefficients select the quadratic formula; any other size is treated as a cubic.
    for (const auto& h : f.size() == 3 ? factor_quadratic(g) : factor_cubic(g)) {
        if (is_constant_polynomial(h)) continue;
        Poly<Rational> k = primitive_part<Rational>(h);
        // Each factor is made primitive with a positive leading coefficient. Its numerators are
        // then written into slots by degree, so both roads can be compared as integer vectors.
        if (leading_coefficient(k).is_negative()) k = -k;
        IntCoeffs d(total_degree(k) + 1, 0);
        for (const auto& t : k.terms) d[t.monomial.total_degree()] = t.coefficient.numerator();
        out.push_back(d);
    }
    // Sorting makes the comparison independent of the order in which either road lists its
    // factors.
    std::sort(out.begin(), out.end());
    return out;
}

void check(const IntCoeffs& f) {
    std::vector<IntCoeffs> modular = factor_square_free_integer(f);
    std::sort(modular.begin(), modular.end());
    // Equality is exact: both roads must give the same factors with the same sign and scale.
    // Constants are dropped from the low-degree side, so the modular side must not return them
    // either.
    if (modular != low_degree(f)) {
        std::fprintf(stderr, "the two roads disagree\n");
        std::abort();
    }
}

// Case k: the end coefficients are about 10^k.
IntCoeffs quadratic_split(int k) { return mul({ten_to(k) + 7, 3}, {-(ten_to(k) + 1), 5}); }
// Example, k = 1: 13 + x + 11x^2, whose discriminant 1 - 4*11*13 = -571 is negative, so it has no
// rational root.
IntCoeffs quadratic_irreducible(int k) { return {ten_to(k) + 3, 1, ten_to(k) + 1}; }
// The split point puts about 10^k in the constant term. Example, k = 2: (17 + 3x)(11 + x + x^2),
// constant term 187. For odd k = 9 the pieces are 10^4 + 7 and 10^5 + 1.
IntCoeffs cubic_split(int k) { return mul({ten_to(k / 2) + 7, 3}, {ten_to(k - k / 2) + 1, 1, 1}); }
IntCoeffs cubic_irreducible(int k) { return {ten_to(k) + 3, 0, 1, ten_to(k) + 1}; }

// The input maker is fixed at compile time, and state.range(0) is its k.
template <IntCoeffs (*make)(int)>
void BM_Modular(benchmark::State& state) {
    const IntCoeffs f = make(static_cast<int>(state.range(0)));
    // Inputs on which the two roads disagree abort before timing.
    check(f);
    for (auto _ : state) benchmark::DoNotOptimize(factor_square_free_integer(f));
}

template <IntCoeffs (*make)(int)>
void BM_LowDegree(benchmark::State& state) {
    const IntCoeffs f = make(static_cast<int>(state.range(0)));
    check(f);
    for (auto _ : state) benchmark::DoNotOptimize(low_degree(f));
}

BENCHMARK_TEMPLATE(BM_Modular, quadratic_split)->Arg(1)->Arg(6)->Arg(12)->Arg(30);
BENCHMARK_TEMPLATE(BM_LowDegree, quadratic_split)->Arg(1)->Arg(6)->Arg(12)->Arg(30);
BENCHMARK_TEMPLATE(BM_Modular, quadratic_irreducible)->Arg(1)->Arg(6)->Arg(12)->Arg(30);
BENCHMARK_TEMPLATE(BM_LowDegree, quadratic_irreducible)->Arg(1)->Arg(6)->Arg(12)->Arg(30);
// The cubic sizes stop at k = 11, while the quadratics go up to k = 30.
BENCHMARK_TEMPLATE(BM_Modular, cubic_split)->Arg(2)->Arg(4)->Arg(6)->Arg(9)->Arg(11);
BENCHMARK_TEMPLATE(BM_LowDegree, cubic_split)->Arg(2)->Arg(4)->Arg(6)->Arg(9)->Arg(11);
BENCHMARK_TEMPLATE(BM_Modular, cubic_irreducible)->Arg(2)->Arg(4)->Arg(6)->Arg(9)->Arg(11);
BENCHMARK_TEMPLATE(BM_LowDegree, cubic_irreducible)->Arg(2)->Arg(4)->Arg(6)->Arg(9)->Arg(11);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

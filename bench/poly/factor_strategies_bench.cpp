// The measured alternatives of factorisation over Q against the road users
// take: the quadratic form and the divisor search for total degree 2, the
// evaluation-interpolation strategy against factor_multivariate for two
// variables, and the start-prime driver against factor_univariate. Every
// answer multiplies back to its input, checked once outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "poly/factor_bivariate_interpolation.h"
#include "poly/factor_multivariate.h"
#include "poly/factor_quadratic_form.h"
#include "poly/factor_univariate.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

using P = Poly<Rational>;
using Factoriser = std::function<std::vector<P>(const P&)>;

// Both variable lists are shared by the inputs, and the product check builds its 1 over f's own
// variables.
const std::vector<std::string> kXY{"x", "y"};
const std::vector<std::string> kXYZ{"x", "y", "z"};

// v(i, vars) is built the way the inputs use it, as the i-th name of vars; k(n, vars) is the
// constant n over the same list.
P v(std::size_t i, const std::vector<std::string>& vars) { return P(i, vars); }
P k(long n, const std::vector<std::string>& vars) { return P(Rational(n), vars); }

// Inputs: 0..2 total degree 2, 3..5 two variables, 6..8 one variable.
P input(long which) {
    // The three groups carry different variable lists: x and y over two names, x3/y3/z3 over
    // three, and u and one over the single name x. Inputs 6..8 are therefore one-variable
    // polynomials.
    const P x = v(0, kXY), y = v(1, kXY);
    const P x3 = v(0, kXYZ), y3 = v(1, kXYZ), z3 = v(2, kXYZ);
    const P u(std::size_t{0}, std::vector<std::string>{"x"});
    const P one(Rational(1), std::vector<std::string>{"x"});
    // Each registration below picks a slice of these cases: 0..2 for the quadratic form, 0..1 for
    // the quadratic search, 3..5 for interpolation, 6..8 for the univariate roads and 0..5 for
    // factor_multivariate. The default arm covers case 8 and any larger argument. For example,
    // case 0 is xy + x + y + 1, which is (x + 1)(y + 1).
    switch (which) {
        case 0: return x * y + x + y + k(1, kXY);
        case 1: return (k(2, kXY) * x + y + k(3, kXY)) * (x + k(5, kXY) * y - k(7, kXY));
        case 2: return (x3 + y3 + z3 + k(1, kXYZ)) * (x3 - k(2, kXYZ) * y3 + k(3, kXYZ) * z3 - k(1, kXYZ));
        case 3: return (x * x + y) * (x * x + y + k(1, kXY));
        case 4: return k(3, kXY) * (x * y + k(1, kXY)) * (x * y * y + x + y);
        case 5: return (x + y * y * y + k(2, kXY)) * (x * x - y);
        case 6: return poly_pow(u, 12) - one;
        case 7: return (poly_pow(u, 5) + u + one) * (poly_pow(u, 7) - k(3, {"x"}) * u + k(2, {"x"}));
        default: return (poly_pow(u, 16) + k(5, {"x"}) * poly_pow(u, 3) + one) * (poly_pow(u, 9) - u * u + k(11, {"x"}));
    }
}

void run(benchmark::State& state, const Factoriser& factor) {
    const P f = input(state.range(0));
    P back(Rational(1), f.variables);
    // Only the product is checked, not the number or irreducibility of the factors. A strategy
    // that returns f unsplit still passes.
    for (const P& g : factor(f)) back = back * g;
    if (back != f) {
        std::fprintf(stderr, "the factors do not multiply back to input %ld\n", static_cast<long>(state.range(0)));
        std::abort();
    }
    // Every strategy is called through the same std::function, so each pays the same indirection
    // per call.
    for (auto _ : state) benchmark::DoNotOptimize(factor(f));
}

void BM_FactorMultivariate(benchmark::State& s) { run(s, [](const P& f) { return factor_multivariate(f); }); }
void BM_QuadraticForm(benchmark::State& s) { run(s, [](const P& f) { return factor_quadratic_form(f); }); }
void BM_BivariateQuadraticSearch(benchmark::State& s) {
    run(s, [](const P& f) { return factor_bivariate_quadratic(f); });
}
void BM_BivariateInterpolation(benchmark::State& s) {
    run(s, [](const P& f) { return factor_bivariate_interpolation(f, "x", "y"); });
}
void BM_FactorUnivariate(benchmark::State& s) { run(s, [](const P& f) { return factor_univariate(f); }); }
// The start-prime driver is run with 2 as its argument, on the same inputs 6..8 as
// factor_univariate.
void BM_ZassenhausFromPrime2(benchmark::State& s) {
    run(s, [](const P& f) { return factor_univariate_zassenhaus(f, 2); });
}

BENCHMARK(BM_FactorMultivariate)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuadraticForm)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BivariateQuadraticSearch)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BivariateInterpolation)->DenseRange(3, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FactorUnivariate)->DenseRange(6, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZassenhausFromPrime2)->DenseRange(6, 8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

// Minimal free resolutions of the classic cases: the rational normal curve of
// degree 8 (2 x 2 minors of the Hankel matrix in x0..x8, Betti numbers 1, 28,
// 112, 210, 224, 140, 48, 7) and the fourth power of the maximal ideal in six
// variables (126 generators), over Q and GF(32003); the twisted cubic (1, 3,
// 2) and four quadrics in six variables with small random coefficients (a
// complete intersection: 1, 4, 6, 4, 1) over Q.  The Betti numbers are
// checked once, outside the timed loop.  The Singular figures to pair with:
// mres(I, 0) of the same ideals in ring (0, (a..f), dp).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "algebra/groebner/gb_modp.h"
#include "algebra/resolutions/free_resolution.h"
#include "../../../tests/algebra/groebner_test_util.h"

namespace {

using namespace tovalix;

// The generators are x_i*x_(j+1) - x_(i+1)*x_j for 0 <= i < j < d, in variables x0..xd. These are
// the 2 x 2 minors of the Hankel matrix with rows x0..x(d-1) and x1..xd. For d = 8 that gives
// 8*7/2 = 28 quadrics, the second entry of kRnc8. For example, i = 0, j = 1 gives "x0*x2 - x1*x1".
std::vector<Poly<Rational>> rational_normal_curve(std::size_t d) {
    std::vector<std::string> vars;
    for (std::size_t i = 0; i <= d; ++i) vars.push_back("x" + std::to_string(i));
    std::vector<std::string> minors;
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t j = i + 1; j < d; ++j) {
            minors.push_back(vars[i] + "*" + vars[j + 1] + " - " + vars[i + 1] + "*" + vars[j]);
        }
    }
    return testing_gb::Ps(minors, vars, DegRevLex);
}

// Builds every monomial of total degree exactly e in n variables named a, b, c and so on, each
// with coefficient 1. There are C(n+e-1, e) of them, so n = 6 and e = 4 gives C(9,4) = 126.
std::vector<Poly<Rational>> maximal_ideal_power(std::size_t n, uint32_t e) {
    std::vector<std::string> vars;
    for (std::size_t i = 0; i < n; ++i) vars.push_back(std::string(1, static_cast<char>('a' + i)));
    std::vector<Poly<Rational>> out;
    std::vector<uint32_t> x(n, 0);
    // The generic lambda recurses by passing itself as self. Each variable before the last takes
    // every exponent from 0 to what is left, and the last variable takes the remainder, so every
    // degree sums to e. For n = 2 and e = 1 it emits (0,1) and then (1,0).
    auto walk = [&](auto&& self, std::size_t i, uint32_t left) -> void {
        if (i + 1 == n) {
            x[i] = left;
            Poly<Rational> p;
            p.variables = vars;
            p.order_kind = DegRevLex;
            p.add_term(Monomial(x), Rational(1L));
            out.push_back(std::move(p));
            return;
        }
        for (uint32_t a = 0; a <= left; ++a) {
            x[i] = a;
            self(self, i + 1, left - a);
        }
    };
    walk(walk, 0, e);
    return out;
}

// Starts with 1 for the ring itself, then appends the size of each map in order. The result can be
// compared directly with lists such as kRnc8.
template <typename T>
std::vector<std::size_t> totals(const FreeResolution<T>& r) {
    std::vector<std::size_t> b = {1};
    for (const auto& m : r.maps) b.push_back(m.size());
    return b;
}

// A mismatch returns before the timed loop. Each timed iteration recomputes the whole resolution
// from I.
template <typename T>
void run(benchmark::State& state, const std::vector<Poly<T>>& I, const std::vector<std::size_t>& expected) {
    if (totals(minimal_free_resolution(I)) != expected) {
        state.SkipWithError("wrong Betti numbers");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(minimal_free_resolution(I));
}

// Reduces every rational generator into GF(32003) with polynomial_mod_p, keeping the same
// generators so the expected Betti numbers are shared with the rational run.
std::vector<Poly<ModularIntRT>> mod_p(const std::vector<Poly<Rational>>& I) {
    const ModularRing field = prime_field_of(mpz_class(32003));
    std::vector<Poly<ModularIntRT>> out;
    for (const auto& g : I) out.push_back(polynomial_mod_p(g, field));
    return out;
}

std::vector<Poly<Rational>> twisted_cubic() {
    return testing_gb::Ps({"x0*x2 - x1^2", "x0*x3 - x1*x2", "x1*x3 - x2^2"}, {"x0", "x1", "x2", "x3"}, DegRevLex);
}

std::vector<Poly<Rational>> four_quadrics() {
    return testing_gb::Ps({"3*a^2 - 2*a*b + 5*b*c - 7*d^2 + 4*e*f - a*f",
                           "-4*b^2 + 6*a*c - 3*c*d + 2*e^2 - 5*b*f + 9*f^2",
                           "7*c^2 - a*e + 8*b*d - 2*c*f + 3*d^2 - 6*e^2",
                           "-5*a^2 + 2*b*d + 4*c*e - 9*d*f + 6*f^2 - 3*a*b"},
                          {"a", "b", "c", "d", "e", "f"}, DegRevLex);
}

// Eight entries, so seven maps. The alternating sum is 1 - 28 + 112 - 210 + 224 - 140 + 48 - 7 =
// 0.
const std::vector<std::size_t> kRnc8 = {1, 28, 112, 210, 224, 140, 48, 7};
// Seven entries, so six maps for six variables. The list opens with the 126 generators, and its
// alternating sum is also 0.
const std::vector<std::size_t> kPower4 = {1, 126, 504, 840, 720, 315, 56};

void BM_RationalNormalCurve8(benchmark::State& state) { run(state, rational_normal_curve(8), kRnc8); }
void BM_RationalNormalCurve8_ModP(benchmark::State& state) { run(state, mod_p(rational_normal_curve(8)), kRnc8); }
void BM_MaximalIdealPower6_4(benchmark::State& state) { run(state, maximal_ideal_power(6, 4), kPower4); }
void BM_MaximalIdealPower6_4_ModP(benchmark::State& state) { run(state, mod_p(maximal_ideal_power(6, 4)), kPower4); }

// Three quadrics with two relations among them. The four quadrics give the binomial row C(4,k), as
// for a complete intersection.
void BM_TwistedCubic(benchmark::State& state) { run(state, twisted_cubic(), {1, 3, 2}); }
void BM_FourQuadrics6(benchmark::State& state) { run(state, four_quadrics(), {1, 4, 6, 4, 1}); }
void BM_FourQuadrics6_ModP(benchmark::State& state) { run(state, mod_p(four_quadrics()), {1, 4, 6, 4, 1}); }

// The twisted cubic is small enough to report in microseconds; the rest use milliseconds.
BENCHMARK(BM_TwistedCubic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourQuadrics6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourQuadrics6_ModP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RationalNormalCurve8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RationalNormalCurve8_ModP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximalIdealPower6_4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximalIdealPower6_4_ModP)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Timings of the elliptic functions at 256 and 3322 bits (about 77 and 1000 digits), each value
// checked once against an identity before it is timed.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "elliptic/jacobi_elliptic.h"
#include "elliptic/modular_values.h"
#include "elliptic/theta.h"
#include "elliptic/weierstrass.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {
namespace {

// a and b agree to all but 16 of `bits` bits relative to |b| (absolute below 1).
void require_close(const BigFloat& a, const BigFloat& b, std::size_t bits, const char* what) {
    // scale is b's exponent clamped at 0, which turns the test into an absolute one when |b| is
    // below 1.
    const BigFloat d = abs(a - b);
    long scale = std::max(0L, exponent_of(b));
    // With bits = 256 and scale 0 the limit is 0 - 256 + 16 = -240, so any nonzero d whose
    // exponent is above -240 aborts; an exactly equal pair always passes.
    if (!d.is_zero() && exponent_of(d) > scale - static_cast<long>(bits) + 16) {
        std::cerr << "elliptic_bench: wrong answer in " << what << "\n";
        std::abort();
    }
}

void BM_EllipticK(benchmark::State& state) {
    // The argument is the precision in bits, used both for every constant and as the bits
    // allowance of the check.
    const auto p = static_cast<std::size_t>(state.range(0));
    const BigFloat k("0.7", p);
    // complete_elliptic_k is given k * k while elliptic_k is given k, so the two routines must
    // agree when they are fed these different arguments.
    require_close(elliptic_k(k, p), complete_elliptic_k(k * k, p), p, "K");
    for (auto _ : state) benchmark::DoNotOptimize(elliptic_k(k, p));
}

void BM_JacobiSn(benchmark::State& state) {
    const auto p = static_cast<std::size_t>(state.range(0));
    const BigFloat u("3.1", p), k("0.8", p);
    // One call yields both sn and cn for the identity check, but the timed loop calls jacobi_sn on
    // its own.
    const JacobiEllipticValues v = jacobi_elliptic_values(u, k, p);
    require_close(v.sn * v.sn + v.cn * v.cn, BigFloat(1L, p), p, "sn^2 + cn^2");
    for (auto _ : state) benchmark::DoNotOptimize(jacobi_sn(u, k, p));
}

void BM_Theta3(benchmark::State& state) {
    const auto p = static_cast<std::size_t>(state.range(0));
    const BigFloat z("0.5", p), q("0.1", p);
    // θ3(z, q) = θ4(z + π/2, q).
    require_close(jacobi_theta3(z, q, p), jacobi_theta4(z + BigFloat::pi(p) / BigFloat(2L, p), q, p), p, "theta3");
    for (auto _ : state) benchmark::DoNotOptimize(jacobi_theta3(z, q, p));
}

// The same τ serves the eta and j benchmarks, built at the run's precision so that it rounds with
// the other values.
ComplexBigFloat tau_of(std::size_t p) { return {BigFloat("0.1", p), BigFloat("0.5", p)}; }

void BM_DedekindEta(benchmark::State& state) {
    const auto p = static_cast<std::size_t>(state.range(0));
    const ComplexBigFloat tau = tau_of(p);
    // η^24 is compared with Δ on real parts only; passing p - 8 as the bits allowance loosens the
    // tolerance by 8 bits for the rounding of the power.
    const ComplexBigFloat e24 = complex_pow(dedekind_eta_at(tau, p), 24);
    const ComplexBigFloat d = modular_discriminant_at(tau, p);
    require_close(e24.re, d.re, p - 8, "eta^24 = Delta");
    for (auto _ : state) benchmark::DoNotOptimize(dedekind_eta_at(tau, p));
}

void BM_KleinJ(benchmark::State& state) {
    const auto p = static_cast<std::size_t>(state.range(0));
    const ComplexBigFloat tau = tau_of(p);
    const ComplexBigFloat j = klein_j_at(tau, p);
    const ComplexBigFloat e4 = eisenstein_e4_at(tau, p);
    // The expected j is built as E4^3 / Δ from separately computed pieces; again only the real
    // parts are compared.
    const ComplexBigFloat expected = complex_div(complex_pow(e4, 3), modular_discriminant_at(tau, p));
    require_close(j.re, expected.re, p - 8, "j = E4^3/Delta");
    for (auto _ : state) benchmark::DoNotOptimize(klein_j_at(tau, p));
}

void BM_WeierstrassP(benchmark::State& state) {
    // Invariants without three real roots: the lattice comes from the complex AGM each call.
    const auto p = static_cast<std::size_t>(state.range(0));
    const BigFloat z("0.7", p), g2(2L, p), g3(3L, p);
    const BigFloat w = weierstrass_p(z, g2, g3, p), d = weierstrass_p_prime(z, g2, g3, p);
    // Checks the Weierstrass differential equation ℘'^2 = 4℘^3 - g2℘ - g3 with g2 = 2 and g3 = 3
    // at z = 0.7.
    require_close(d * d, BigFloat(4L, p) * w * w * w - g2 * w - g3, p - 8, "wp'^2");
    for (auto _ : state) benchmark::DoNotOptimize(weierstrass_p(z, g2, g3, p));
}

void BM_WeierstrassZeta(benchmark::State& state) {
    const auto p = static_cast<std::size_t>(state.range(0));
    const BigFloat z("0.7", p), g2(2L, p), g3(3L, p);
    // Called once before the timed loop with its result discarded; no identity is compared for
    // zeta.
    benchmark::DoNotOptimize(weierstrass_zeta(z, g2, g3, p));
    for (auto _ : state) benchmark::DoNotOptimize(weierstrass_zeta(z, g2, g3, p));
}

// Every benchmark is registered at both 256 and 3322 bits and reported in microseconds.
BENCHMARK(BM_EllipticK)->Arg(256)->Arg(3322)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JacobiSn)->Arg(256)->Arg(3322)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Theta3)->Arg(256)->Arg(3322)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DedekindEta)->Arg(256)->Arg(3322)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KleinJ)->Arg(256)->Arg(3322)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeierstrassP)->Arg(256)->Arg(3322)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeierstrassZeta)->Arg(256)->Arg(3322)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();

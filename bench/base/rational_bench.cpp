// Rational add and multiply against GMP's mpq_class on the same small and 1000-digit values.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "base/rational.h"

namespace {

using tovalix::Rational;

// The size of each operand pool. Every index wraps modulo kCount, so index 1023 pairs with 0.
constexpr std::size_t kCount = 1024;

// The leading digit is drawn from 1..9, so the number has exactly `digits` decimal digits.
mpz_class random_digits(std::mt19937_64& rng, int digits) {
    std::string s(static_cast<std::size_t>(digits), '0');
    s[0] = static_cast<char>('1' + rng() % 9);
    for (std::size_t i = 1; i < s.size(); ++i) s[i] = static_cast<char>('0' + rng() % 10);
    return mpz_class(s);
}

// Operand pairs; kind 0: 31-bit parts, 1: 62-bit parts, 2: 1000-digit parts.
struct Operands {
    // Index i holds the same value in both representations, so the Rational and mpq benchmarks
    // work on equal inputs.
    std::vector<Rational> r;
    std::vector<mpq_class> q;
};

// Fills one cache slot per kind on its first call; a non-empty r marks the slot as filled. Kind
// must be 0, 1 or 2. The seed 42 + kind gives each kind fixed, repeatable values.
const Operands& operands(int kind) {
    static Operands cache[3];
    Operands& o = cache[kind];
    if (!o.r.empty()) return o;
    std::mt19937_64 rng(42 + static_cast<unsigned>(kind));
    for (std::size_t i = 0; i < kCount; ++i) {
        mpz_class n, d;
        if (kind == 0) {
            // Shifting by 33 leaves 31 random bits, 0..2^31-1. The numerator lands in [-2^30,
            // 2^30-1] and the denominator in [1, 2^31], so the denominator is never zero.
            n = static_cast<long>(rng() >> 33) - (1L << 30);
            d = static_cast<long>(rng() >> 33) + 1;
        } else if (kind == 1) {
            // Shifting by 2 leaves 62 bits. The numerator lands in [-2^61, 2^61-1] and the
            // denominator in [1, 2^62], both within a 64-bit long.
            n = static_cast<long>(rng() >> 2) - (1L << 61);
            d = static_cast<long>(rng() >> 2) + 1;
        } else {
            n = random_digits(rng, 1000);
            d = random_digits(rng, 1000);
            // Only the numerator takes a random sign; the denominator stays positive.
            if (rng() & 1) n = -n;
        }
        mpq_class q(n, d);
        // GMP's mpq arithmetic expects canonical form, and mpq_class(n, d) does not reduce by
        // itself.
        q.canonicalize();
        o.q.push_back(q);
        o.r.emplace_back(mpz_class(n), mpz_class(d));
    }
    return o;
}

void BM_RationalAdd(benchmark::State& state) {
    const Operands& o = operands(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        // Each iteration combines neighbours i and i+1, so the pairs cycle through the pool
        // instead of repeating one cached pair.
        Rational s = o.r[i] + o.r[(i + 1) % kCount];
        benchmark::DoNotOptimize(s);
        i = (i + 1) % kCount;
    }
}

void BM_MpqAdd(benchmark::State& state) {
    const Operands& o = operands(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        mpq_class s = o.q[i] + o.q[(i + 1) % kCount];
        benchmark::DoNotOptimize(s);
        i = (i + 1) % kCount;
    }
}

void BM_RationalMul(benchmark::State& state) {
    const Operands& o = operands(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        Rational s = o.r[i] * o.r[(i + 1) % kCount];
        benchmark::DoNotOptimize(s);
        i = (i + 1) % kCount;
    }
}

void BM_MpqMul(benchmark::State& state) {
    const Operands& o = operands(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        mpq_class s = o.q[i] * o.q[(i + 1) % kCount];
        benchmark::DoNotOptimize(s);
        i = (i + 1) % kCount;
    }
}

void BM_RationalCompare(benchmark::State& state) {
    const Operands& o = operands(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Rational::compare(o.r[i], o.r[(i + 1) % kCount]));
        i = (i + 1) % kCount;
    }
}

void BM_MpqCompare(benchmark::State& state) {
    const Operands& o = operands(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        // cmp is GMP's three-way comparison for mpq_class, matching Rational::compare above.
        benchmark::DoNotOptimize(cmp(o.q[i], o.q[(i + 1) % kCount]));
        i = (i + 1) % kCount;
    }
}

// Argument: 0 = 31-bit parts, 1 = 62-bit parts, 2 = 1000-digit parts.
BENCHMARK(BM_RationalAdd)->Arg(0)->Arg(1)->Arg(2);
// The argument selects the operand kind passed to operands().
BENCHMARK(BM_MpqAdd)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_RationalMul)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_MpqMul)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_RationalCompare)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_MpqCompare)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

// BENCHMARK_MAIN supplies main, which parses the benchmark flags and runs every registered
// benchmark.
BENCHMARK_MAIN();

// Tests of Rational values across the machine-word boundary: exact results against GMP's mpq,
// values changing between the word and the GMP form, and no allocation for word-sized values.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "base/rational.h"
#include "tests/base/rational_test_support.h"

namespace {

// GMP's heap requests, counted through its memory functions.
std::atomic<long> g_allocations{0};

// The hooks count allocations and reallocations but not frees, so the counter holds the number of
// times GMP asked for memory. Relaxed order is enough because only the final total is read.
void* counting_gmp_alloc(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
// A realloc counts as a request too, so a word-sized value may not even grow a block that already
// exists.
void* counting_gmp_realloc(void* p, std::size_t, std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(p, n);
}
void counting_gmp_free(void* p, std::size_t) { std::free(p); }

}  // namespace

namespace tovalix {
namespace {

// rational_test::expect_same, and the text and hash of a fresh copy.
void expect_same_text_and_hash(const Rational& r, const mpq_class& q) {
    // The text must match mpq's canonical text exactly.
    rational_test::expect_same(r, q);
    EXPECT_EQ(r.to_string(), q.get_str());
    // A value rebuilt from the canonical parts must hash the same as r. That holds the hash to the
    // value alone, whichever form or sequence of operations produced r.
    Rational fresh(mpz_class(q.get_num()), mpz_class(q.get_den()));
    EXPECT_EQ(r.compute_hash(), fresh.compute_hash()) << r;
}

mpz_class pow2(unsigned k) { return mpz_class(1) << k; }

// Integers at and around the word boundaries: 2^31, 2^32, 2^62, 2^63, 2^64, 2^65, each +-2, both signs.
std::vector<mpz_class> boundary_integers() {
    // With six exponents, five offsets and both signs this adds 60 entries after 0..3, and
    // INT64_MIN below makes 65 in all.
    std::vector<mpz_class> v{0, 1, 2, 3};
    for (unsigned k : {31u, 32u, 62u, 63u, 64u, 65u}) {
        for (int d = -2; d <= 2; ++d) {
            v.push_back(pow2(k) + d);
            v.push_back(-(pow2(k) + d));
        }
    }
    // INT64_MIN is the one signed 64-bit value whose negation does not fit back in the type.
    v.push_back(mpz_class(static_cast<long>(INT64_MIN)));
    return v;
}

TEST(RationalWordBoundary, ConstructionAgreesWithMpq) {
    for (const mpz_class& n : boundary_integers()) {
        for (const mpz_class& d : boundary_integers()) {
            if (d == 0) continue;
            SCOPED_TRACE(n.get_str() + "/" + d.get_str());
            mpq_class q(n, d);
            q.canonicalize();
            expect_same_text_and_hash(Rational(n, d), q);
            expect_same_text_and_hash(Rational(mpz_class(n), mpz_class(d)), q);
            // The long constructor is tried only where both parts fit a signed long.
            if (n.fits_slong_p() && d.fits_slong_p()) expect_same_text_and_hash(Rational(n.get_si(), d.get_si()), q);
            // Returns at the first failing pair so that one fault does not report thousands of
            // times.
            if (HasFailure()) return;
        }
        expect_same_text_and_hash(Rational(n), mpq_class(n));
    }
    // LONG_MIN / -1 is 2^63, which no signed long holds. -1 / LONG_MIN moves the sign to the
    // numerator, giving 1/2^63. ULONG_MAX needs the full unsigned word.
    expect_same_text_and_hash(Rational(LONG_MIN), mpq_class(mpz_class(static_cast<long>(LONG_MIN))));
    expect_same_text_and_hash(Rational(LONG_MIN, -1L), mpq_class(pow2(63)));
    expect_same_text_and_hash(Rational(-1L, LONG_MIN), mpq_class(mpz_class(1), pow2(63)));
    expect_same_text_and_hash(Rational(ULONG_MAX), mpq_class(pow2(64) - 1));
}

TEST(RationalWordBoundary, ArithmeticAgreesWithMpq) {
    const std::vector<mpz_class> ints = boundary_integers();
    std::vector<Rational> values;
    std::vector<mpq_class> exact;
    // Strides of 3 and 4 thin the 65 integers to 22 numerators and 16 denominators. That gives 352
    // values and about 124000 ordered pairs below.
    for (std::size_t i = 0; i < ints.size(); i += 3) {
        for (std::size_t j = 1; j < ints.size(); j += 4) {
            if (ints[j] == 0) continue;
            mpq_class q(ints[i], ints[j]);
            q.canonicalize();
            values.emplace_back(ints[i], ints[j]);
            exact.push_back(q);
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = 0; j < values.size(); ++j) {
            const Rational &a = values[i], &b = values[j];
            const mpq_class &qa = exact[i], &qb = exact[j];
            SCOPED_TRACE(a.to_string() + " op " + b.to_string());
            expect_same_text_and_hash(a + b, qa + qb);
            expect_same_text_and_hash(a - b, qa - qb);
            expect_same_text_and_hash(a * b, qa * qb);
            if (sgn(qb) != 0) expect_same_text_and_hash(a / b, qa / qb);
            EXPECT_EQ(Rational::compare(a, b) < 0, qa < qb);
            EXPECT_EQ(a == b, qa == qb);
            if (HasFailure()) return;
        }
        // Negation, abs and reciprocal are checked once per value; the reciprocal is skipped for
        // zero.
        expect_same_text_and_hash(-values[i], -exact[i]);
        expect_same_text_and_hash(values[i].abs(), abs(exact[i]));
        if (sgn(exact[i]) != 0) expect_same_text_and_hash(values[i].reciprocal(), 1 / exact[i]);
    }
}

// Operands mostly near the boundaries, some of several words; results accumulated
// in place so that values keep crossing between the two forms.
mpz_class random_operand(std::mt19937_64& rng) {
    // Each of the four operand classes is drawn one time in four.
    switch (rng() % 4) {
        case 0: return mpz_class(static_cast<long>(rng() % 2001)) - 1000;
        case 1: {
            static const unsigned ks[] = {31, 32, 62, 63, 64, 65};
            // Gives 2^k plus an offset in -3..3 for one of the six word-edge exponents.
            mpz_class v = pow2(ks[rng() % 6]) + (static_cast<long>(rng() % 7) - 3);
            return (rng() & 1) ? mpz_class(-v) : v;
        }
        case 2: {
            mpz_class v(static_cast<unsigned long>(rng()));
            return (rng() & 1) ? mpz_class(-v) : v;
        }
        default: {
            mpz_class v = 0;
            // Builds an operand of one to three 64-bit words.
            for (unsigned i = rng() % 3 + 1; i > 0; --i) v = (v << 64) + mpz_class(static_cast<unsigned long>(rng()));
            return (rng() & 1) ? mpz_class(-v) : v;
        }
    }
}

TEST(RationalWordBoundary, MixedRandomSequencesAgreeWithMpq) {
    // The fixed seed is printed and also named in each trace, so a failing step can be found
    // again.
    const unsigned long seed = 20261213;
    std::printf("RationalWordBoundary seed %lu\n", seed);
    std::mt19937_64 rng(seed);
    for (int run = 0; run < 200; ++run) {
        Rational acc;
        mpq_class q;
        for (int step = 0; step < 40; ++step) {
            mpz_class n = random_operand(rng), d = random_operand(rng);
            // A zero denominator is replaced by 1, since Rational(n, 0) is not a value to compare.
            if (d == 0) d = 1;
            Rational b(n, d);
            mpq_class qb(n, d);
            qb.canonicalize();
            switch (rng() % 5) {
                case 0: acc += b; q += qb; break;
                case 1: acc -= b; q -= qb; break;
                case 2: acc *= b; q *= qb; break;
                case 3:
                    // Division is skipped when the divisor is zero, and both sides are left as
                    // they were.
                    if (sgn(qb) != 0) { acc /= b; q /= qb; }
                    break;
                default: {
                    // A difference that cancels back into a word.
                    Rational c = acc + b;
                    acc = c - b;
                    break;
                }
            }
            // Once the two parts together pass 2000 bits, both sides are reset to 3/7 so that
            // operands stay bounded over 40 steps.
            if (sgn(q.get_num()) != 0 && mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2) > 2000) {
                acc = Rational(3, 7);
                q = mpq_class(3, 7);
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + " run " + std::to_string(run) + " step " + std::to_string(step));
            expect_same_text_and_hash(acc, q);
            // acc is moved out and then copied back, so the moved-to value and the reassigned
            // value are checked on every step.
            Rational moved(std::move(acc));
            expect_same_text_and_hash(moved, q);
            acc = moved;
            expect_same_text_and_hash(acc, q);
            if (HasFailure()) return;
        }
    }
}

TEST(RationalWordBoundary, CopiesAndMovesOfBothForms) {
    // 5/3 stays in a word, and (2^64-1)/3 reduces to an integer that fits. 2^64/3 and -2^100/3 do
    // not reduce, and need the GMP form.
    for (const mpz_class& n : {mpz_class(5), mpz_class(pow2(64) - 1), mpz_class(pow2(64)), mpz_class(-pow2(100))}) {
        Rational a(n, mpz_class(3));
        mpq_class q(n, 3);
        q.canonicalize();
        // Filling the text and hash caches first shows that copying carries both caches over.
        a.to_string();
        a.hash();
        Rational copy(a);
        EXPECT_TRUE(copy.text_cached());
        EXPECT_TRUE(copy.hash_cached());
        expect_same_text_and_hash(copy, q);
        Rational moved(std::move(copy));
        expect_same_text_and_hash(moved, q);
        EXPECT_TRUE(copy.is_zero());  // NOLINT: moved-from is 0/1
        EXPECT_FALSE(copy.text_cached());
        // other starts in the GMP form, so each assignment below must replace a value of that
        // form.
        Rational other(mpz_class(-pow2(70)), mpz_class(7));
        other = a;
        expect_same_text_and_hash(other, q);
        other = std::move(moved);
        expect_same_text_and_hash(other, q);
        // After the swap, a holds what other held, and other was just moved from moved, which
        // carried q's value.
        std::swap(a, other);
        expect_same_text_and_hash(a, q);
        a = Rational(1, 2);
        expect_same_text_and_hash(a, mpq_class(1, 2));
    }
}

TEST(RationalWordBoundary, WordSizedValuesDoNotAllocate) {
    void* (*old_alloc)(std::size_t);
    void* (*old_realloc)(void*, std::size_t, std::size_t);
    void (*old_free)(void*, std::size_t);
    mp_get_memory_functions(&old_alloc, &old_realloc, &old_free);
    // The counting functions are installed before any Rational is made here.
    mp_set_memory_functions(counting_gmp_alloc, counting_gmp_realloc, counting_gmp_free);
    const Rational a(-7, 3), b(1L << 20), c(1000001, 5);
    // The baseline is read after a, b and c exist, so only the operations inside the block count.
    const long before = g_allocations.load();
    {
        Rational z;
        Rational m(std::move(z));
        Rational s = a + b;
        s += c;
        s = s * a - b / c;
        Rational t(s);
        t = std::move(s);
        // A hundred default values, each zero, must not allocate either.
        std::vector<Rational> many(100);
        (void)t;
        (void)many;
    }
    const long during = g_allocations.load() - before;
    // The earlier functions are restored before the check, so that a failure still leaves the
    // following tests with the original functions.
    mp_set_memory_functions(old_alloc, old_realloc, old_free);
    EXPECT_EQ(during, 0);
}

}  // namespace
}  // namespace tovalix

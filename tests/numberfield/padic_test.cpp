// p-adic numbers: log, exp and sqrt against PARI/GP, the identities that tie
// them together on random inputs, and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "base/error.h"
#include "numberfield/padic.h"

namespace tovalix {
namespace {

struct PeerCase {
    long p;
    std::uint64_t N;
    const char* x;
    const char* expected;
};

PAdicNumber padic_of(long p, std::uint64_t N, const char* x) { return PAdicNumber(mpz_class(p), N, mpz_class(x)); }

// Every answer printed by PARI/GP 2.15 as lift(f(x + O(p^N))) " mod " p "^" padicprec.
TEST(PAdic, LogAndExpEqualThePeer) {
    const PeerCase logs[] = {
        {5, 3, "6", "55 mod 5^3"},
        {3, 2, "4", "3 mod 3^2"},
        {7, 10, "8", "191396212 mod 7^10"},
        {7, 20, "864193", "27103275319158059 mod 7^20"},
        {2, 10, "5", "636 mod 2^10"},
        {2, 12, "3", "2292 mod 2^12"},
        {11, 8, "12", "166348996 mod 11^8"},
        {13, 15, "13014", "15345838086858396 mod 13^15"},
        {5, 40, "157079632676", "4314847083316999131646172050 mod 5^40"},
    };
    for (const PeerCase& c : logs) {
        SCOPED_TRACE(std::string("log ") + c.x + " p=" + std::to_string(c.p));
        EXPECT_EQ(padic_of(c.p, c.N, c.x).log().to_string(), c.expected);
    }
    const PeerCase exps[] = {
        {5, 3, "5", "81 mod 5^3"},
        {3, 2, "3", "4 mod 3^2"},
        {7, 10, "14", "193131408 mod 7^10"},
        {7, 20, "691355", "43001267906733333 mod 7^20"},
        {2, 10, "4", "333 mod 2^10"},
        {2, 12, "12", "597 mod 2^12"},
        {11, 8, "605", "179997060 mod 11^8"},
        {13, 15, "1001", "15312683202260653 mod 13^15"},
        {5, 40, "157079632675", "8580539126470404790581983926 mod 5^40"},
    };
    for (const PeerCase& c : exps) {
        SCOPED_TRACE(std::string("exp ") + c.x + " p=" + std::to_string(c.p));
        EXPECT_EQ(padic_of(c.p, c.N, c.x).exp().to_string(), c.expected);
    }
}

// A root keeps only the digits its argument determines (fewer than N for a
// non-unit and for p = 2). The peer's root may be the other one of ±y.
TEST(PAdic, SqrtEqualsThePeerUpToSign) {
    const PeerCase roots[] = {
        {7, 3, "2", "108 mod 7^3"},
        {5, 4, "100", "10 mod 5^3"},
        {2, 5, "9", "3 mod 2^4"},
        {2, 6, "17", "9 mod 2^5"},
        {7, 10, "11", "130649598 mod 7^10"},
        {11, 12, "3", "2356328188186 mod 11^12"},
        {13, 9, "1690", "649148006 mod 13^8"},
        {5, 7, "0", "0 mod 5^4"},
        {2, 20, "33", "354193 mod 2^19"},
        {3, 30, "7", "86932020440344 mod 3^30"},
    };
    for (const PeerCase& c : roots) {
        SCOPED_TRACE(std::string("sqrt ") + c.x + " p=" + std::to_string(c.p));
        const PAdicNumber y = padic_of(c.p, c.N, c.x).sqrt();
        const PAdicNumber minus_y = y.with_value(-y.value());
        EXPECT_TRUE(y.to_string() == c.expected || minus_y.to_string() == c.expected) << y.to_string();
    }
}

// exp(log x) = x, log(xy) = log x + log y and sqrt(x)^2 = x on random
// numbers; a fixed seed, printed on failure.
TEST(PAdic, IdentitiesOnRandomNumbers) {
    const unsigned seed = 20261214;
    std::mt19937_64 random(seed);
    gmp_randclass digits(gmp_randinit_default);
    digits.seed(seed);
    const long primes[] = {2, 3, 5, 7, 101, 65537};
    for (long p : primes) {
        for (std::uint64_t N : {1u, 2u, 7u, 40u, 300u}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " p=" + std::to_string(p) + " N=" + std::to_string(N));
            const PAdicNumber zero(mpz_class(p), N, mpz_class(0));
            const mpz_class& m = zero.modulus();
            // One-units: 1 mod p, and 1 mod 4 for p = 2, where log(-1) = 0 would break exp(log x) = x.
            const mpz_class step = p == 2 ? 4 : p;
            const PAdicNumber x = zero.with_value(1 + step * digits.get_z_range(m));
            const PAdicNumber y = zero.with_value(1 + step * digits.get_z_range(m));
            EXPECT_EQ(x.log().exp(), x) << x.to_string();
            EXPECT_EQ((x * y).log(), x.log() + y.log()) << x.to_string() << ", " << y.to_string();
            // Squares of units and of multiples of p: the root squares back to x modulo p^N.
            for (int k : {0, 1, 3}) {
                mpz_class w = digits.get_z_range(m);
                if (w % p == 0) ++w;
                mpz_class pk;
                mpz_pow_ui(pk.get_mpz_t(), mpz_class(p).get_mpz_t(), static_cast<unsigned long>(k));
                const PAdicNumber square = zero.with_value(w * w * pk * pk);
                if (p == 2 && square.precision() - square.valuation() < 3 && !square.is_zero()) continue;
                const PAdicNumber r = square.sqrt();
                const mpz_class back = r.value() * r.value() - square.value();
                EXPECT_EQ(mpz_divisible_p(back.get_mpz_t(), m.get_mpz_t()), 1) << square.to_string() << " -> " << r.to_string();
            }
        }
    }
}

TEST(PAdic, ArithmeticAndValuation) {
    const PAdicNumber a = padic_of(5, 3, "100"), b = padic_of(5, 3, "50");
    EXPECT_EQ((a + b).to_string(), "25 mod 5^3");
    EXPECT_EQ((b - a).to_string(), "75 mod 5^3");
    EXPECT_EQ((a * b).to_string(), "0 mod 5^3");
    EXPECT_EQ((a / padic_of(5, 3, "2")).to_string(), "50 mod 5^3");
    EXPECT_EQ(padic_of(5, 3, "-1").to_string(), "124 mod 5^3");
    EXPECT_EQ(padic_of(5, 4, "25").valuation(), 2u);
    EXPECT_EQ(padic_of(5, 4, "0").valuation(), 4u);
    EXPECT_EQ(PAdicNumber::from_rational(mpz_class(5), 3, Rational(1, 3)).to_string(), "42 mod 5^3");
    EXPECT_EQ(PAdicNumber::from_rational(mpz_class(5), 3, Rational(1, 2)).to_string(), "63 mod 5^3");
    // n and its residue differ by a multiple of p^N, whatever the sign of n
    for (const char* n : {"0", "7", "-1", "-126", "123456789012345678901234567890"}) {
        SCOPED_TRACE(n);
        const PAdicNumber x = PAdicNumber::from_integer(mpz_class(5), 4, mpz_class(n));
        const mpz_class difference = mpz_class(n) - x.value();
        EXPECT_EQ(mpz_divisible_p(difference.get_mpz_t(), mpz_class(625).get_mpz_t()), 1);
        EXPECT_TRUE(x.value() >= 0 && x.value() < 625);
    }
}

TEST(PAdic, Refusals) {
    const struct {
        const char* what;
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {"p = 1", [] { padic_of(1, 0, "1"); }, "PAdicNumber: p ≥ 2 required"},
        {"N = 0", [] { padic_of(2, 0, "1"); }, "PAdicNumber: precision ≥ 1 required"},
        // The series and the square roots assume a field of residues.
        {"composite p", [] { padic_of(10, 3, "1"); }, "PAdicNumber: p must be prime, not 10"},
        {"huge N", [] { padic_of(7, 1000000, "1"); }, "PAdicNumber: precision too large: p^N exceeds 2^20 bits"},
        {"p | denominator", [] { PAdicNumber::from_rational(mpz_class(5), 3, Rational(1, 10)); },
         "PAdicNumber::from_rational: denominator divisible by p"},
        {"mismatch", [] { padic_of(5, 3, "1") + padic_of(5, 4, "1"); }, "p-adic addition parameter mismatch"},
        {"mismatch p", [] { padic_of(5, 3, "1") * padic_of(7, 3, "1"); }, "p-adic multiplication parameter mismatch"},
        {"divide by 0", [] { padic_of(5, 3, "1") / padic_of(5, 3, "0"); }, "p-adic division by zero"},
        {"divide by p", [] { padic_of(5, 3, "1") / padic_of(5, 3, "5"); }, "p-adic division: divisor not invertible"},
        {"log 5", [] { padic_of(5, 3, "5").log(); }, "p-adic log requires x ≡ 1 (mod p)"},
        {"log 2", [] { padic_of(5, 3, "2").log(); }, "p-adic log requires x ≡ 1 (mod p)"},
        {"exp 1", [] { padic_of(5, 3, "1").exp(); }, "p-adic exp requires x ≡ 0 (mod p)"},
        // exp(2) diverges in Q_2: v(2^i / i!) = i - v(i!) stays at 1 for i = 2^k.
        {"exp 2 at p = 2", [] { padic_of(2, 5, "2").exp(); }, "p-adic exp requires x ≡ 0 (mod 4) for p = 2"},
        {"sqrt 5", [] { padic_of(5, 3, "5").sqrt(); }, "p-adic sqrt requires even valuation"},
        {"sqrt 50", [] { padic_of(5, 3, "50").sqrt(); }, "p-adic sqrt: unit is not a square mod p"},
        {"sqrt 5 mod 8", [] { padic_of(2, 5, "5").sqrt(); }, "p-adic sqrt: unit is not a square mod 8"},
        // 1 mod 4 could be 1 or 5 mod 8: a square or not.
        {"sqrt 1 mod 4", [] { padic_of(2, 2, "1").sqrt(); }, "p-adic sqrt: precision too small to decide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Fixed faults: 2-adic roots were 2^(v/2) whatever the unit (sqrt(9) mod 2^5
// gave 1), and a root of a non-unit claimed digits its argument does not fix.
TEST(PAdic, SquareRootsKeepOnlyDeterminedDigits) {
    const PAdicNumber r = padic_of(2, 5, "9").sqrt();
    EXPECT_EQ(r.precision(), 4u);
    EXPECT_TRUE(r.value() == 3 || r.value() == 13) << r.to_string();
    EXPECT_EQ(padic_of(5, 4, "100").sqrt().to_string(), "10 mod 5^3");
    EXPECT_EQ(padic_of(5, 1, "5").sqrt().to_string(), "0 mod 5^1");
    EXPECT_EQ(padic_of(7, 1, "2").sqrt().to_string(), "3 mod 7^1");
}

}  // namespace
}  // namespace tovalix

// Word-size modular arithmetic against GMP on random words of every size, with
// the moduli at the edges: 1, 2, just below and above 2^32, and 2^64 - 1.
#include <gtest/gtest.h>
#include <gmpxx.h>

#include <cstdint>

#include "base/random.h"
#include "base/word_mod.h"

namespace tovalix {
namespace {

mpz_class big(uint64_t v) {
    mpz_class z;
    mpz_import(z.get_mpz_t(), 1, -1, sizeof v, 0, 0, &v);
    return z;
}

TEST(WordMod, AgreesWithGmpOnRandomWords) {
    RandomSource rng;
    SCOPED_TRACE(rng.seed());
    const uint64_t edges[] = {1, 2, 3, UINT32_MAX - 4, UINT32_MAX, uint64_t(UINT32_MAX) + 2, (uint64_t(1) << 63) + 29,
                              UINT64_MAX};
    for (int round = 0; round < 4000; ++round) {
        const uint64_t m = round < 8 ? edges[round] : rng.uniform(1, UINT64_MAX >> rng.uniform(0, 62));
        const uint64_t a = rng.next() % m, b = rng.next() % m, e = rng.next() >> rng.uniform(0, 63);
        SCOPED_TRACE(testing::Message() << a << ", " << b << ", " << e << " mod " << m);
        const mpz_class M = big(m), A = big(a), B = big(b);
        EXPECT_EQ(big(mulmod_u64(a, b, m)), mpz_class(A * B % M));
        EXPECT_EQ(big(addmod_u64(a, b, m)), mpz_class((A + B) % M));
        EXPECT_EQ(big(submod_u64(a, b, m)), mpz_class(((A - B) % M + M) % M));
        mpz_class P;
        mpz_powm(P.get_mpz_t(), A.get_mpz_t(), big(e).get_mpz_t(), M.get_mpz_t());
        EXPECT_EQ(big(powmod_u64(a, e, m)), P);
        mpz_class I;
        if (m >= 2 && mpz_invert(I.get_mpz_t(), A.get_mpz_t(), M.get_mpz_t()) != 0) {
            EXPECT_EQ(big(invmod_u64(a, m)), I);
        } else {
            EXPECT_EQ(invmod_u64(a, m), 0u);  // no inverse: a shares a factor with m
        }
    }
}

}  // namespace
}  // namespace tovalix

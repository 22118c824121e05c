// Discrete logarithms: every answer substituted back and no smaller exponent
// a solution; "no solution" only where the powers of the base miss the target.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/error.h"
#include "groups/discrete_log.h"

namespace tovalix {
namespace {

// Exponents in these cases are checked by hand: modulo 7 the powers of 2 are 1, 2 and 4, so 3 is
// never reached. 13 is 2 modulo 11, giving 1, and 5 is 1 modulo 2, giving 0. So g and h are
// reduced modulo p before the search.
TEST(DiscreteLog, KnownLogarithms) {
    const struct {
        long g, h, p;
        long x;  // -1: no solution
    } cases[] = {
        {2, 8, 11, 3},   {3, 1, 7, 0},  {2, 3, 7, -1}, {2, 5, 9, 5},
        {2, -3, 11, 3},  // -3 is 8 modulo 11 (PARI: znlog(Mod(-3,11), Mod(2,11)) = 3)
        {-2, 4, 11, 2},  {13, 2, 11, 1}, {5, 5, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.g) + "^x = " + std::to_string(c.h) + " mod " + std::to_string(c.p));
        const std::optional<mpz_class> x = discrete_log_bsgs(c.g, c.h, c.p);
        EXPECT_EQ(x ? x->get_si() : -1, c.x);
    }
}

// For each modulus, every third base that is a unit and every seventh target are checked against a
// brute-force scan. A unit's order divides φ(p) < p, so scanning x < p finds the least exponent
// when one exists. A target of 0 is never a power of a unit, so it expects no solution.
TEST(DiscreteLog, EveryAnswerSubstitutesBackAndIsTheLeast) {
    for (long p : {2L, 9L, 15L, 101L, 256L, 997L}) {
        for (long g = 1; g < p; g += 3) {
            mpz_class inverse;
            // mpz_invert returns 0 when g has no inverse modulo p; such bases are skipped here and
            // tested as refusals below.
            if (mpz_invert(inverse.get_mpz_t(), mpz_class(g).get_mpz_t(), mpz_class(p).get_mpz_t()) == 0) continue;
            for (long h = 0; h < p; h += 7) {
                SCOPED_TRACE(std::to_string(g) + "^x = " + std::to_string(h) + " mod " + std::to_string(p));
                long least = -1;
                // 1 % p is the value of g^0 modulo p.
                long power = 1 % p;
                for (long x = 0; x < p && least < 0; ++x, power = power * g % p)
                    if (power == h % p) least = x;
                const std::optional<mpz_class> x = discrete_log_bsgs(g, h, p);
                EXPECT_EQ(x ? x->get_si() : -1, least);
            }
        }
    }
}

// A modulus of 1 or below, and a base that is not a unit, are refused with code 100 instead of
// returning no solution.
TEST(DiscreteLog, Refusals) {
    const struct {
        long g, h, p;
        int code;
    } cases[] = {
        {2, 8, 1, 100}, {2, 8, 0, 100}, {2, 8, -5, 100},
        {2, 0, 4, 100},  // 2 is no unit modulo 4: refused, not "no solution" (2^2 = 0)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        try {
            discrete_log_bsgs(c.g, c.h, c.p);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
    try {
        // A 31-digit modulus is refused with code 300, the code these tests use for sizes beyond a
        // limit.
        discrete_log_bsgs(2, 3, mpz_class("1000000000000000000000000000057"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
}

}  // namespace
}  // namespace tovalix

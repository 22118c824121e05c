// Polynomials modulo p as integer polynomials: the known answers, division
// multiplied back, and the refusals (a divisor that vanishes, a p that is no
// prime).
#include <gtest/gtest.h>

#include "base/error.h"
#include "field_test_util.h"
#include "numberfield/poly_mod_p.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

using testing_nf::upoly;

TEST(PolyModP, KnownAnswers) {
    EXPECT_EQ(modular_inverse(3, 7), 5);
    EXPECT_EQ(modular_inverse(-1, 7), 6);
    EXPECT_THROW(modular_inverse(0, 7), Error);
    EXPECT_THROW(modular_inverse(2, 4), Error);
    EXPECT_EQ(poly_mod_p(upoly({-1, 0, 1}), 3), upoly({2, 0, 1}));
    EXPECT_TRUE(poly_mod_p(upoly({4, 2}), 2).is_zero());
    EXPECT_EQ(poly_monic_mod_p(upoly({1, 2}), 5), upoly({3, 1}));
    const auto [q, r] = poly_divmod_mod_p(upoly({1, 0, 1}), upoly({1, 1}), 2);
    EXPECT_EQ(q, upoly({1, 1}));
    EXPECT_TRUE(r.is_zero());
    const auto [q2, r2] = poly_divmod_mod_p(upoly({0, 1}), upoly({0, 0, 1}), 7);
    EXPECT_TRUE(q2.is_zero());
    EXPECT_EQ(r2, upoly({0, 1}));
    EXPECT_EQ(poly_squarefree_part_mod_p(upoly({1, 0, 1}), 2), upoly({1, 1}));
    // x^3 + x = x (x + 1)^2 mod 2: both factors, the square one too
    EXPECT_EQ(poly_squarefree_part_mod_p(upoly({0, 1, 0, 1}), 2), upoly({0, 1, 1}));
    EXPECT_EQ(poly_squarefree_part_mod_p(upoly({9}), 7), upoly({2}));
}

TEST(PolyModP, DivisionMultipliesBack) {
    const Poly<Rational> a = upoly({5, -3, 8, 0, 11, 7}), b = upoly({2, 9, 4});
    for (long p : {2L, 3L, 13L, 1000003L}) {
        SCOPED_TRACE(p);
        const auto [q, r] = poly_divmod_mod_p(a, b, p);
        EXPECT_EQ(poly_mod_p(q * b + r - a, p), upoly({}));
    }
}

TEST(PolyModP, Refusals) {
    // a divisor that vanishes modulo p, never an endless loop
    EXPECT_THROW(poly_divmod_mod_p(upoly({1, 0, 1}), upoly({3, 6}), 3), Error);
    for (long p : {0L, 1L, -1L, 4L}) {
        SCOPED_TRACE(p);
        EXPECT_THROW(poly_mod_p(upoly({1, 1}), p), Error);
        EXPECT_THROW(poly_squarefree_part_mod_p(upoly({1, 1}), p), Error);
    }
}

}  // namespace
}  // namespace tovalix

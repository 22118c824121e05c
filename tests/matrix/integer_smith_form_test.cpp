// Tests of the integer Smith form: invariants of the presented group, the
// order as |det| and the first invariant as the gcd of the entries.
#include "matrix/integer_smith_form.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/error.h"
#include "base/rational.h"
#include "matrix/determinant.h"
#include "matrix/rational_matrix.h"

namespace tovalix {
namespace {

using IntRows = std::vector<std::vector<mpz_class>>;

// Prints each invariant followed by a space: {2, 12} becomes "2 12 ".
std::string smith_invariants_text(const std::vector<mpz_class>& v) {
    std::string s;
    for (const auto& d : v) s += d.get_str() + " ";
    return s;
}

// The list has one entry per row, with factors equal to 1 left out and 0 standing for a free
// factor. The 3x1 [2; 0; 0] gives {2, 0, 0}, the 1x3 [1 1 2] gives nothing, and diag(4, 6) gives
// gcd 2, then 24 / 2 = 12.
TEST(IntegerSmithForm, InvariantsOfSmallPresentations) {
    struct Case {
        IntRows a;
        std::vector<long> expected;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{{0, 0}, {0, 0}}, {0, 0}},  // Z^2: two free factors, never "trivial"
        {{{1, 1, 2}}, {}},
        {{{2, 0}, {0, 3}}, {6}},
        {{{4, 0}, {0, 6}}, {2, 12}},
        {{{-5}}, {5}},
        {{{2, 4}, {4, 8}}, {2, 0}},  // rank 1: Z/2 + Z, the free part reported
        {{{2}, {0}, {0}}, {2, 0, 0}},
        {{{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}, {2, 4, 8}},
        {{{2, 1}, {1, 2}}, {3}},
    };
    for (const auto& c : cases) {
        // The call gets a mutable copy of the const table entry.
        IntRows a = c.a;
        const auto got = smith_normal_form(a);
        std::vector<mpz_class> want(c.expected.begin(), c.expected.end());
        SCOPED_TRACE(smith_invariants_text(want));
        EXPECT_EQ(got, want) << smith_invariants_text(got);
    }
}

TEST(IntegerSmithForm, OrderIsTheDeterminantAndDivisibilityHolds) {
    const unsigned seed = 20261214;
    SCOPED_TRACE(seed);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> entry(-9, 9);
    for (int round = 0; round < 40; ++round) {
        const std::size_t n = 1 + round % 5;
        IntRows a(n, std::vector<mpz_class>(n));
        RationalMatrix r(n, n);
        mpz_class g = 0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                // a scaled column makes non-cyclic groups common
                a[i][j] = entry(gen) * (j == 0 ? 3 : 1) * (round % 3 == 0 ? 2 : 1);
                r.at(i, j) = Rational(a[i][j]);
                g = gcd(g, a[i][j]);
            }
        }
        const mpz_class det = abs(determinant(r).numerator());
        IntRows copy = a;
        const auto inv = smith_normal_form(copy);
        // The product of the factors equals |det|: the dropped factors of 1 do not change it, and
        // a 0 makes both sides 0.
        mpz_class order = 1;
        for (std::size_t k = 0; k < inv.size(); ++k) {
            order *= inv[k];
            // Divisibility is skipped before a 0. A nonzero factor after a 0 still fails, as only
            // 0 is divisible by 0.
            if (k + 1 < inv.size() && inv[k + 1] != 0) {
                EXPECT_TRUE(mpz_divisible_p(inv[k + 1].get_mpz_t(), inv[k].get_mpz_t())) << smith_invariants_text(inv);
            }
        }
        EXPECT_EQ(order, det) << smith_invariants_text(inv);
        // With g = 1 the first factor is 1 and is left out, as diag(1, 3) gives {3}, so the
        // comparison needs g != 1.
        if (det != 0 && g != 1) {
            EXPECT_EQ(inv.front(), g);
        }
    }
}

TEST(IntegerSmithForm, RefusesRaggedRows) {
    IntRows a = {{1, 2}, {3}};
    EXPECT_THROW(smith_normal_form(a), Error);
}

}  // namespace
}  // namespace tovalix

// Dense polynomials modulo a big integer: the packed product and the division
// by a precomputed series inverse against their definitions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/error.h"
#include "poly/int_coeffs.h"

namespace tovalix {
namespace {

// Draws n coefficients uniformly from [0, m). The top one may be zero, which is why callers trim.
IntCoeffs random_residues(gmp_randclass& rand, std::size_t n, const mpz_class& m) {
    IntCoeffs a(n);
    for (auto& c : a) c = rand.get_z_range(m);
    return a;
}

// The schoolbook product reduced modulo m: the definition.
IntCoeffs reference_product(const IntCoeffs& a, const IntCoeffs& b, const mpz_class& m) {
    // An empty vector is the zero polynomial; returning early also keeps a.size() + b.size() - 1
    // from underflowing.
    if (a.empty() || b.empty()) return {};
    IntCoeffs r(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    }
    // mpz_fdiv_r floors, so every coefficient lands in [0, m) even if a sum were negative.
    for (auto& c : r) mpz_fdiv_r(c.get_mpz_t(), c.get_mpz_t(), m.get_mpz_t());
    // Reduction can zero the top coefficients, so trimming makes the length comparable with the
    // code under test.
    trim_int_coeffs(r);
    return r;
}

TEST(IntCoeffs, ProductsAndDivisionsModuloBigIntegers) {
    const unsigned long seed = 777;
    SCOPED_TRACE("seed " + std::to_string(seed));
    gmp_randclass rand(gmp_randinit_default);
    rand.seed(seed);
    for (const unsigned bits : {3u, 64u, 65u, 200u, 1000u}) {
        mpz_class m = rand.get_z_bits(bits);
        // Adding 2 keeps m at least 2 even when the draw is 0; with 3 bits m lies in [2, 9].
        m += 2;
        for (const std::size_t la : {std::size_t(1), std::size_t(5), std::size_t(6), std::size_t(40), std::size_t(130)}) {
            SCOPED_TRACE("bits " + std::to_string(bits) + ", length " + std::to_string(la));
            IntCoeffs a = random_residues(rand, la, m), b = random_residues(rand, la + 9, m);
            trim_int_coeffs(a);
            trim_int_coeffs(b);
            EXPECT_EQ(int_coeffs_mul_mod(a, b, m), reference_product(a, b, m));
            EXPECT_EQ(int_coeffs_mul_mod(a, a, m), reference_product(a, a, m));
            // a = q h + r with h monic, deg r < deg h.
            IntCoeffs h = random_residues(rand, la / 2 + 1, m);
            // Forcing the top coefficient to 1 makes h monic, as the division requires. For la =
            // 1, h is the constant 1, so q is big and r is empty.
            h.back() = 1;
            // b*b has 2*la + 17 coefficients, well above h's length.
            const IntCoeffs big = int_coeffs_mul_mod(b, b, m);
            IntCoeffs q, r;
            int_coeffs_divrem_monic_mod(big, h, m, &q, &r);
            // With r trimmed, fewer coefficients means deg r < deg h.
            EXPECT_LT(r.size(), h.size());
            IntCoeffs back = int_coeffs_mul_mod(q, h, m);
            // q*h may be shorter than r when q is empty, so back is widened before r is added.
            back.resize(std::max(back.size(), r.size()));
            for (std::size_t i = 0; i < r.size(); ++i) {
                back[i] += r[i];
                // Each sum is reduced back into [0, m) so that it can be compared with big entry
                // by entry.
                mpz_fdiv_r(back[i].get_mpz_t(), back[i].get_mpz_t(), m.get_mpz_t());
            }
            trim_int_coeffs(back);
            EXPECT_EQ(back, big);
        }
    }
}

TEST(IntCoeffs, SeriesInverseAndBadDivisors) {
    const mpz_class m("1000000000000000000000007");
    // 1/(1 - x) = 1 + x + x^2 + ...
    const IntCoeffs inv = int_coeffs_inverse_series_mod({mpz_class(1), m - 1}, 50, m);
    ASSERT_EQ(inv.size(), 50u);
    for (const auto& c : inv) EXPECT_EQ(c, 1);
    EXPECT_THROW(int_coeffs_inverse_series_mod({mpz_class(2), mpz_class(1)}, 4, m), Error);
    IntCoeffs q, r;
    // Divisor 1 + 3x has leading coefficient 3, so it is not monic and is rejected.
    EXPECT_THROW(int_coeffs_divrem_monic_mod({mpz_class(1), mpz_class(1)}, {mpz_class(1), mpz_class(3)}, m, &q, &r), Error);
    // An empty divisor is rejected.
    EXPECT_THROW(int_coeffs_divrem_monic_mod({mpz_class(1)}, {}, m, &q, &r), Error);
}

}  // namespace
}  // namespace tovalix

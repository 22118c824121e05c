// Polynomials in one variable over GF(p): the univariate operations of
// Poly<ModularIntRT> on a table of known answers, and the dense arithmetic
// under which they run checked by identities on random polynomials: a = q*b + r
// with deg r < deg b, the gcd divides both operands and is a combination of
// them, both gcd variants agree, res(a*b, c) = res(a, c) * res(b, c).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "poly/factor_mod_p.h"
#include "poly/gfp_poly.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using testing_poly::random_coeffs;

using ModPoly = Poly<ModularIntRT>;
using V = std::vector<std::string>;

ModPoly mod_poly(std::vector<int64_t> c, int64_t p) { return Poly<ModularIntRT>(c, p, V{"x"}); }

// Builds a polynomial in the single variable x over GF(p), where entry i of c is the coefficient
// of x^i. For example, {-1, 0, 1} stands for x^2 - 1.
TEST(GfpPoly, UnivariateOperationsOfTheSparseType) {
    // construction reduces negative coefficients and drops zero residues
    const ModPoly f = mod_poly({-1, 0, 1}, 5);
    // -1 reduces to 4 mod 5 and the zero x coefficient is dropped, leaving two terms. terms[0] is
    // the constant 4 and terms[1] is the x^2 term.
    ASSERT_EQ(f.terms.size(), 2u);
    EXPECT_EQ(f.terms[0].coefficient, ModularIntRT(4, 5));
    EXPECT_EQ(f.terms[1].monomial.exponent_or_zero(0), 2u);
    EXPECT_TRUE(mod_poly({}, 5).is_zero());
    // 7, -14 and 21 are all multiples of 7, so every residue is zero and no term survives.
    EXPECT_TRUE(mod_poly({7, -14, 21}, 7).is_zero());
    // 9 is not prime, so the coefficient ring is refused at construction.
    EXPECT_THROW(mod_poly({1, 1}, 9), Error);

    // Each case carries a label for SCOPED_TRACE, the value the function returned and the expected
    // answer.
    struct Case {
        const char* name;
        ModPoly got, expected;
    };
    // Every result is computed while this table is built, so a throw here ends the whole test, not
    // one case. Worked answers: 5x^4 + 1 = 1 over GF(5); 2 has inverse 4 mod 7, so (3x + 2)/2 =
    // 12x + 8 = 5x + 1; x = -1 gives (x^2 + 1) mod (x + 1) = 2 over GF(5); and gcd(2x^2 - 2, 3x -
    // 3) is the monic x - 1, written {6, 1}.
    const std::vector<Case> cases = {
        {"d/dx (x^5 + x) over GF(5)", partial_derivative<ModularIntRT>(mod_poly({0, 1, 0, 0, 0, 1}, 5), 0), mod_poly({1}, 5)},
        {"d/dx x^5 over GF(5)", partial_derivative<ModularIntRT>(mod_poly({0, 0, 0, 0, 0, 1}, 5), 0), mod_poly({}, 5)},
        {"d/dy of a polynomial in x", partial_derivative<ModularIntRT>(mod_poly({1, 2, 3}, 7), 1), mod_poly({}, 7)},
        {"(x^2 - 1) / (x - 1) over GF(7)", quotient_univariate<ModularIntRT>(mod_poly({-1, 0, 1}, 7), mod_poly({-1, 1}, 7)),
         mod_poly({1, 1}, 7)},
        {"(3x + 2) / 2 over GF(7)", quotient_univariate<ModularIntRT>(mod_poly({2, 3}, 7), mod_poly({2}, 7)), mod_poly({1, 5}, 7)},
        {"(x^2 + 1) mod (x + 1) over GF(5)", remainder_univariate<ModularIntRT>(mod_poly({1, 0, 1}, 5), mod_poly({1, 1}, 5)),
         mod_poly({2}, 5)},
        {"remainder by a nonzero constant", remainder_univariate<ModularIntRT>(mod_poly({1, 2, 3}, 5), mod_poly({3}, 5)), mod_poly({}, 5)},
        {"gcd(2x^2 - 2, 3x - 3) over GF(7)", univariate_gcd<ModularIntRT>(mod_poly({-2, 0, 2}, 7), mod_poly({-3, 3}, 7)),
         mod_poly({6, 1}, 7)},
        {"gcd(0, 3x) over GF(7)", univariate_gcd<ModularIntRT>(mod_poly({}, 7), mod_poly({0, 3}, 7)), mod_poly({0, 1}, 7)},
        {"gcd(0, 0)", univariate_gcd<ModularIntRT>(mod_poly({}, 7), mod_poly({}, 7)), mod_poly({}, 7)},
        {"gcd of coprime polynomials", univariate_gcd<ModularIntRT>(mod_poly({1, 0, 1}, 3), mod_poly({1, 1}, 3)), mod_poly({1}, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prints both polynomials so that a mismatch shows the answer that was received.
        EXPECT_EQ(c.got, c.expected) << c.got.to_string() << " instead of " << c.expected.to_string();
    }
    // A default-constructed polynomial is expected to report 2 as its modulus.
    EXPECT_EQ(poly_modulus(ModPoly()), 2);
    EXPECT_EQ(poly_modulus(mod_poly({0, 3}, 7)), 7);

    // Both zero-divisor paths must fail with kDivisionByZero, and the error must come from
    // ModularIntRT::inv(0), even when the dividend is zero too.
    for (const char* what : {"quotient", "remainder"}) {
        SCOPED_TRACE(what);
        try {
            if (std::string(what) == "quotient") {
                quotient_univariate<ModularIntRT>(mod_poly({}, 7), mod_poly({}, 7));
            } else {
                remainder_univariate<ModularIntRT>(mod_poly({1, 1}, 7), mod_poly({}, 7));
            }
            // Reached only when no exception was thrown; an exception of another type escapes the
            // catch and fails the test.
            ADD_FAILURE() << "no error for a zero divisor";
        } catch (const Error& e) {
            EXPECT_EQ(e.named_code(), ErrorCode::kDivisionByZero);
            EXPECT_STREQ(e.what(), "ModularIntRT::inv(0)");
        }
    }
    // xy is the product of the variables x and y over GF(5), so it is bivariate and univariate_gcd
    // must reject it.
    const ModPoly xy = ModPoly(std::size_t{0}, V{"x", "y"}, ModularRing(5)) * ModPoly(std::size_t{1}, V{"x", "y"}, ModularRing(5));
    EXPECT_THROW(univariate_gcd<ModularIntRT>(xy, xy), Error);
    // The dividend lives mod 5 and the divisor mod 7; mixing fields must throw.
    EXPECT_THROW(quotient_univariate<ModularIntRT>(mod_poly({1, 1}, 5), mod_poly({1, 1}, 7)), Error);
}

TEST(GfpPoly, DenseArithmeticSatisfiesItsIdentities) {
    const uint64_t seed = 2026;
    // The seed is fixed and traced so that a failing round can be replayed.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    // small, medium and word-sized primes: the gcd takes both of its roads
    for (const uint64_t p : {2ull, 101ull, 4294967311ull, 4611686018427387847ull}) {
        const ModularRing F = ModularRing::of_known_prime(p);
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE("p = " + std::to_string(p) + ", round " + std::to_string(round));
            // da falls in 0..11 and db in 0..7, so the divisor is sometimes longer than the
            // dividend.
            const int da = static_cast<int>(gen() % 12), db = static_cast<int>(gen() % 8);
            const GfpPoly a(F, random_coeffs(gen, F, da)), b(F, random_coeffs(gen, F, db));
            const GfpPoly q = a.quotient(b), r = a.remainder(b);
            // Division identity: multiplying the quotient back and adding the remainder must give
            // a again.
            EXPECT_EQ(q * b + r, a);
            EXPECT_LT(r.degree(), b.degree());

            // A random common factor of degree at most 3 is multiplied into both operands, so
            // their gcd is at least that factor.
            const GfpPoly common(F, random_coeffs(gen, F, static_cast<int>(gen() % 4)));
            const GfpPoly x = a * common, y = b * common;
            const GfpPoly g = gcd(x, y);
            // The gcd is normalized to be monic.
            EXPECT_EQ(g.leading_coefficient(), 1u);
            EXPECT_TRUE(x.remainder(g).is_zero());
            EXPECT_TRUE(y.remainder(g).is_zero());
            // g must contain the monic form of the shared factor, not just divide x and y.
            EXPECT_TRUE(g.remainder(common.monic()).is_zero());
            // The two gcd algorithms, run on the raw coefficient vectors, must return identical
            // vectors.
            EXPECT_EQ(gfp::gcd_euclid(F, x.coefficients(), y.coefficients()),
                      gfp::gcd_inverse_free(F, x.coefficients(), y.coefficients()));
            gfp::Coeffs h, s, t;
            // extended_gcd writes through out-pointers: h is the gcd and s, t are Bezout cofactors
            // with s*x + t*y = h.
            gfp::extended_gcd(F, x.coefficients(), y.coefficients(), &h, &s, &t);
            EXPECT_EQ(GfpPoly(F, h), g);
            EXPECT_EQ(GfpPoly(F, s) * x + GfpPoly(F, t) * y, g);

            const GfpPoly c(F, random_coeffs(gen, F, static_cast<int>(gen() % 6)));
            // The resultant is multiplicative in its first argument, checked in F.
            EXPECT_EQ(gfp::resultant(F, (a * b).coefficients(), c.coefficients()),
                      F.mul(gfp::resultant(F, a.coefficients(), c.coefficients()),
                            gfp::resultant(F, b.coefficients(), c.coefficients())));
        }
    }
}

// Long operands take the packed integer product and powmod the remainder by
// a precomputed inverse: a product must agree with a(x) b(x) at random
// points, and powers must multiply like powers.
TEST(GfpPoly, LongProductsAndPowersAgreeWithTheirDefinitions) {
    const uint64_t seed = 4242;
    // Fixed seed, traced for reproduction.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (const uint64_t p : {2ull, 65537ull, 4294967311ull, 4611686018427387847ull}) {
        const ModularRing F = ModularRing::of_known_prime(p);
        for (const int degree : {39, 40, 150, 700}) {
            SCOPED_TRACE("p = " + std::to_string(p) + ", degree " + std::to_string(degree));
            // b is 17 degrees longer than a, so the product also covers operands of unequal
            // length.
            const gfp::Coeffs a = random_coeffs(gen, F, degree), b = random_coeffs(gen, F, degree + 17);
            const gfp::Coeffs ab = gfp::mul(F, a, b);
            // The product's degree is the sum of the degrees, which holds only if both leading
            // coefficients are nonzero. Over a field their product is then nonzero as well.
            ASSERT_EQ(gfp::degree(ab), 2 * degree + 17);
            // Passing the same vector as both operands must give the same square as passing a
            // separate copy.
            EXPECT_EQ(gfp::mul(F, a, a), gfp::mul(F, a, gfp::Coeffs(a)));
            for (int k = 0; k < 3; ++k) {
                // reduce_word maps a random 64-bit word into F.
                const uint64_t x = F.reduce_word(gen());
                // The product is checked at three random points: evaluation must turn the
                // polynomial product into the field product.
                EXPECT_EQ(gfp::evaluate(F, ab, x), F.mul(gfp::evaluate(F, a, x), gfp::evaluate(F, b, x)));
            }
            const gfp::Coeffs base = random_coeffs(gen, F, degree + 30);
            // e1 < 100000 and e2 < 1000, so e1 + e2 still fits the same range of work.
            const mpz_class e1(static_cast<unsigned long>(gen() % 100000)), e2(static_cast<unsigned long>(gen() % 1000));
            const gfp::Coeffs p1 = gfp::powmod(F, base, e1, b), p2 = gfp::powmod(F, base, e2, b);
            // x^(e1+e2) mod b must equal (x^e1 mod b)(x^e2 mod b) reduced mod b.
            EXPECT_EQ(gfp::powmod(F, base, e1 + e2, b), gfp::rem(F, gfp::mul(F, p1, p2), b));
            // With exponent 1 the result is base reduced mod b; base is 13 degrees longer than b,
            // so the reduction does real work.
            EXPECT_EQ(gfp::powmod(F, base, mpz_class(1), b), gfp::rem(F, base, b));
        }
    }
}

}  // namespace
}  // namespace tovalix

// Tests of Zippel's sparse interpolation of a gcd modulo a prime from its form.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "numbertheory/primes.h"
#include "poly/poly_mul.h"
#include "poly/sparse_gcd.h"
#include "poly/sparse_modular_poly.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;

const ModularRing& zippel_ring() {
    static const ModularRing ring = ModularRing::of_known_prime(word_prime(0));
    return ring;
}

SparseModularPoly zippel_image(const Poly<Rational>& p) { return sparse_modular_image(p, zippel_ring()); }

// The image made monic (Lex leading coefficient 1), as the interpolation returns it.
SparseModularPoly zippel_monic(const Poly<Rational>& p) {
    SparseModularPoly r = zippel_image(p);
    const uint64_t inv = zippel_ring().inv(r.coeffs.back());
    for (uint64_t& c : r.coeffs) c = zippel_ring().mul(c, inv);
    return r;
}

TEST(TransposedVandermonde, SolvesAndRefusesCoincidentPoints) {
    const ModularRing& ring = zippel_ring();
    const uint64_t seed = 20261215;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<uint64_t> draw(1, ring.modulus() - 1);
    for (std::size_t t : {1u, 2u, 7u, 40u}) {
        std::vector<uint64_t> beta(t), c(t), values(t + 3, 0);
        for (std::size_t i = 0; i < t; ++i) beta[i] = draw(gen), c[i] = draw(gen);
        for (std::size_t j = 0; j < values.size(); ++j) {
            for (std::size_t i = 0; i < t; ++i) {
                uint64_t p = 1;
                for (std::size_t e = 0; e <= j; ++e) p = ring.mul(p, beta[i]);
                values[j] = ring.add(values[j], ring.mul(c[i], p));
            }
        }
        EXPECT_EQ(solve_transposed_vandermonde(ring, beta, values), c) << t;
    }
    EXPECT_FALSE(solve_transposed_vandermonde(ring, {5, 9, 5}, {1, 2, 3}).has_value());
    EXPECT_FALSE(solve_transposed_vandermonde(ring, {0, 9}, {1, 2}).has_value());
}

// The gcd's coefficients are recovered from its form, whether the leading
// coefficient in the first variable is one monomial or several (then the
// scaling system fixes it), and a form with extra monomials gives them
// coefficient 0.
TEST(SparseGcdFromForm, RecoversTheGcd) {
    const std::vector<std::string> v = {"x", "y", "z", "w"};
    const auto x = var(0, v), y = var(1, v), z = var(2, v), w = var(3, v), one = cst(1, v);
    struct Case {
        const char* note;
        Poly<Rational> g, f1, f2, extra;
    };
    const Case cases[] = {
        {"leading coefficient a monomial", x * x * y + cst(3, v) * x * z * w - y * y + one, x * y + z + one,
         x * w - cst(2, v) * y * y * z, cst(0, v)},
        {"leading coefficient with three terms", (y + cst(2, v) * z * w + w * w) * x * x + cst(5, v) * y * x - z + one,
         x + w, x * z + y - one, cst(0, v)},
        {"form with monomials the gcd lacks", x * y * z - w + cst(4, v), x * x + y, y * z * x + one,
         x * y * w + z * z},
        {"first variable absent from the cofactors", x * x + y * z + w, y * y + z, z * w * w - y, cst(0, v)},
    };
    std::mt19937_64 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const Poly<Rational> form = c.g + c.extra;
        const auto got =
            sparse_gcd_from_form(zippel_ring(), zippel_image(c.g * c.f1), zippel_image(c.g * c.f2), zippel_image(form), rng);
        ASSERT_TRUE(got.has_value());
        const SparseModularPoly want = zippel_monic(c.g);
        EXPECT_EQ(got->exps, want.exps);
        EXPECT_EQ(got->coeffs, want.coeffs);
    }
}

// A form that cannot hold the gcd is refused, never answered wrongly: a
// monomial missing, the wrong degree in the first variable, and a content in
// the first variable that leaves the scaling of the images open.
TEST(SparseGcdFromForm, RefusesWrongForms) {
    const auto x = var(0, XYZ), y = var(1, XYZ), z = var(2, XYZ), one = cst(1, XYZ);
    const Poly<Rational> g = x * x * y + x * z + y * z + one;
    const Poly<Rational> a = g * (x + y + z), b = g * (x * y - z + one);
    struct Case {
        const char* note;
        Poly<Rational> A, B, form;
    };
    const Case cases[] = {
        {"a monomial missing", a, b, x * x * y + x * z + one},
        {"degree too low in the first variable", a, b, x * y + z * x + y * z + one},
        {"content y + z in the first variable", (y + z) * (x + y) * (x - z), (y + z) * (x + y) * (x + one),
         (y + z) * (x + y)},
    };
    std::mt19937_64 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_FALSE(
            sparse_gcd_from_form(zippel_ring(), zippel_image(c.A), zippel_image(c.B), zippel_image(c.form), rng)
                .has_value());
    }
}

}  // namespace
}  // namespace tovalix

// E4, E6, η and j at points of the upper half plane: PARI/GP values at 256 and 3322 bits,
// E4^3 - E6^2 = 1728Δ, η^24 = Δ and j = E4^3/Δ at random points, the real nome forms.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "elliptic/modular_values.h"
#include "tests/elliptic/elliptic_test_support.h"

namespace tovalix {
namespace {

using elliptic_test::bits_of_agreement;
using elliptic_test::complex_of;
using elliptic_test::kPrecisions;
using elliptic_test::reference_value;
using elliptic_test::references;
using C = ComplexBigFloat;

TEST(ModularValues, MatchPariAtBothPrecisions) {
    // -2/5 + i/20 lies far below the fundamental domain; 7 + 2i far to the right.
    for (const char* name : {"E4", "E6", "eta", "j"}) {
        const auto refs = references(name);
        ASSERT_FALSE(refs.empty());
        for (const auto& r : refs) {
            for (std::size_t p : kPrecisions) {
                SCOPED_TRACE(r.text + " at " + std::to_string(p) + " bits");
                const C tau = complex_of(r.args[0], r.args[1], p + 64);
                const std::string n = name;
                const C v = n == "E4"    ? eisenstein_e4_at(tau, p)
                            : n == "E6"  ? eisenstein_e6_at(tau, p)
                            : n == "eta" ? dedekind_eta_at(tau, p)
                                         : klein_j_at(tau, p);
                const C ref = reference_value(r, p + 64);
                if (ref.re.is_zero() && ref.im.is_zero()) {
                    // Zero in the scale of the constant term: 1 + v agrees with 1.
                    const C one = complex_real(BigFloat(1L, p));
                    EXPECT_GE(bits_of_agreement(complex_add(v, one), one), static_cast<double>(p) - 10);
                } else {
                    EXPECT_GE(bits_of_agreement(v, ref), static_cast<double>(p) - 10);
                }
            }
        }
    }
}

TEST(ModularValues, DiscriminantIdentitiesAtRandomPoints) {
    const unsigned seed = 1728;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> re(-3, 3), im(0.02, 2);
    for (int i = 0; i < 15; ++i) {
        for (std::size_t p : {128, 1200}) {
            const C tau{BigFloat(re(gen), p), BigFloat(im(gen), p)};
            SCOPED_TRACE("tau = " + tau.re.to_string(17) + " + " + tau.im.to_string(17) + "i, seed " + std::to_string(seed));
            const std::size_t q = p + 32;
            const C e4 = eisenstein_e4_at(tau, q), e6 = eisenstein_e6_at(tau, q);
            const C delta = modular_discriminant_at(tau, q);
            // E4^3 and E6^2 nearly cancel where j is large: compare in the scale of E4^3.
            const C e4_cubed = complex_pow(e4, 3);
            const C lhs = complex_sub(e4_cubed, complex_pow(e6, 2));
            const C rhs = complex_mul(complex_real(BigFloat(1728L, q)), delta);
            EXPECT_GE(bits_of_agreement(complex_add(lhs, e4_cubed), complex_add(rhs, e4_cubed)), static_cast<double>(p) - 8);
            EXPECT_GE(bits_of_agreement(complex_pow(dedekind_eta_at(tau, q), 24), delta), static_cast<double>(p) - 8);
            EXPECT_GE(bits_of_agreement(klein_j_at(tau, q), complex_div(complex_pow(e4, 3), delta)),
                      static_cast<double>(p) - 8);
        }
    }
}

TEST(ModularValues, RealNomeForms) {
    const std::size_t p = 200;
    const BigFloat q("0.01", p);
    EXPECT_GE(bits_of_agreement(eisenstein_e4(q, p), BigFloat("3.6228982853198", p)), 42);
    EXPECT_GE(bits_of_agreement(eisenstein_e6(q, p), BigFloat("-5.8316649750555", p)), 42);
    EXPECT_GE(bits_of_agreement(dedekind_eta(q, p), BigFloat("0.81706760307936", p)), 42);
    EXPECT_GE(bits_of_agreement(j_invariant_from_nome(q, p), BigFloat("6067.0369566105", p)), 42);
    // q = e^(-2π) is τ = i: j = 1728, E6 = 0.
    const BigFloat qi = exp(-(BigFloat::pi(p) + BigFloat::pi(p)));
    EXPECT_GE(bits_of_agreement(j_invariant_from_nome(qi, p), BigFloat(1728L, p)), static_cast<double>(p) - 8);
    EXPECT_EQ(eisenstein_e4(BigFloat(p), p), BigFloat(1L, p));
    EXPECT_TRUE(dedekind_eta(BigFloat(p), p).is_zero());
    EXPECT_THROW(j_invariant_from_nome(BigFloat(p), p), Error);
    EXPECT_THROW(dedekind_eta(BigFloat("-0.5", p), p), Error);
    EXPECT_THROW(eisenstein_e4(BigFloat(1L, p), p), Error);
    EXPECT_THROW(eisenstein_e4_at(C{BigFloat(1L, p), BigFloat(p)}, p), Error);
    EXPECT_THROW(klein_j_at(C{BigFloat(1L, p), BigFloat(-1L, p)}, p), Error);
}

}  // namespace
}  // namespace tovalix

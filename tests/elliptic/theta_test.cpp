// Theta functions and the nome-modulus conversions: PARI/GP values at 256 and 3322 bits, the
// values the series must give, and the refusals of nomes outside their range.
#include <gtest/gtest.h>

#include "base/error.h"
#include "elliptic/theta.h"
#include "tests/elliptic/elliptic_test_support.h"

namespace tovalix {
namespace {

using elliptic_test::bits_of_agreement;
using elliptic_test::kPrecisions;
using elliptic_test::reference_value;
using elliptic_test::references;
using elliptic_test::value_of;

TEST(Theta, AllFourKindsMatchPariAtBothPrecisions) {
    // The nomes 9/10 and 3/4 need far more than a fixed count of terms, and
    // θ4(0, 9/10) is far below its terms (cancellation).
    for (int kind = 1; kind <= 4; ++kind) {
        const auto refs = references("theta" + std::to_string(kind));
        ASSERT_FALSE(refs.empty());
        for (const auto& r : refs) {
            for (std::size_t p : kPrecisions) {
                SCOPED_TRACE(r.text + " at " + std::to_string(p) + " bits");
                const BigFloat v = jacobi_theta(value_of(r.args[0], p + 64), value_of(r.args[1], p + 64), kind, p);
                EXPECT_EQ(v.precision(), p);
                const BigFloat ref = reference_value(r, p + 64).re;
                if (ref.is_zero()) {
                    EXPECT_TRUE(v.is_zero());
                } else {
                    EXPECT_GE(bits_of_agreement(v, ref), static_cast<double>(p) - 4);
                }
            }
        }
    }
}

TEST(Theta, ValuesAtZeroAndTheModulusOfTheNome) {
    const std::size_t p = 200;
    const BigFloat q("0.1", p);
    // θ3(0, q) = 1 + 2(q + q^4 + q^9 + ...), θ4 alternates.
    EXPECT_GE(bits_of_agreement(jacobi_theta3_zero(q, p), BigFloat("1.2002000020000002000000002", p)), 90);
    EXPECT_GE(bits_of_agreement(jacobi_theta4_zero(q, p), BigFloat("0.8001999980000001999999998", p)), 90);
    EXPECT_GE(bits_of_agreement(jacobi_theta2_zero(q, p), BigFloat("1.1359306015682", p)), 40);
    const BigFloat k = elliptic_modulus_from_nome(q, p);
    EXPECT_GE(bits_of_agreement(k, BigFloat("0.89576966806069", p)), 40);
    // The nome of that modulus is the nome again, to the full precision.
    EXPECT_GE(bits_of_agreement(elliptic_nome(k, p), q), static_cast<double>(p) - 8);
    EXPECT_TRUE(jacobi_theta1(BigFloat(p), q, p).is_zero());
    // Jacobi's identity θ3(0)^4 = θ2(0)^4 + θ4(0)^4, with θ2 by the function of z,
    // and θ2(z + π) = -θ2(z) at a point off zero.
    const BigFloat zero(p), t2 = jacobi_theta2(zero, q, p), t3 = jacobi_theta3(zero, q, p), t4 = jacobi_theta4(zero, q, p);
    const BigFloat lhs = t3 * t3 * t3 * t3, rhs = t2 * t2 * t2 * t2 + t4 * t4 * t4 * t4;
    EXPECT_GE(bits_of_agreement(lhs, rhs), static_cast<double>(p) - 8);
    const BigFloat z("0.7", p), pi = BigFloat::pi(p);
    EXPECT_GE(bits_of_agreement(jacobi_theta2(z + pi, q, p), -jacobi_theta2(z, q, p)), static_cast<double>(p) - 8);
}

TEST(Theta, NomeOfModulusMatchesPari) {
    for (const auto& r : references("nome")) {
        for (std::size_t p : kPrecisions) {
            SCOPED_TRACE(r.text + " at " + std::to_string(p) + " bits");
            EXPECT_GE(bits_of_agreement(elliptic_nome(value_of(r.args[0], p + 64), p), reference_value(r, p + 64).re),
                      static_cast<double>(p) - 8);
        }
    }
}

TEST(Theta, NomesOutsideTheirRangeAreErrors) {
    struct Case {
        const char* q;
        int kind;
    };
    const Case cases[] = {{"1", 3}, {"-1", 4}, {"1.5", 1}, {"-0.5", 1}, {"-0.5", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.q) + " kind " + std::to_string(c.kind));
        EXPECT_THROW(jacobi_theta(BigFloat("0.3", 64), BigFloat(c.q, 64), c.kind, 64), Error);
    }
    EXPECT_THROW(jacobi_theta(BigFloat("0.3", 64), BigFloat("0.5", 64), 5, 64), Error);
    // θ3 and θ4 take negative nomes: θ3(0, -q) = θ4(0, q).
    EXPECT_GE(bits_of_agreement(jacobi_theta3_zero(BigFloat("-0.3", 128), 128), jacobi_theta4_zero(BigFloat("0.3", 128), 128)),
              120);
    EXPECT_THROW(elliptic_nome(BigFloat(1L, 64), 64), Error);
    EXPECT_THROW(elliptic_modulus_from_nome(BigFloat("-0.1", 64), 64), Error);
}

}  // namespace
}  // namespace tovalix

// Quasi-homogeneous weights and spectra: mu numbers, symmetric about
// (n - 2)/2, equal to Singular's spectrum (gmssing.lib) on a table.
#include <gtest/gtest.h>

#include "algebra/singularities/milnor.h"
#include "algebra/singularities/spectrum.h"
#include "base/error.h"
#include "tests/algebra/groebner_test_util.h"

namespace tovalix {
namespace {

using testing_gb::P;

// Each pair is a numerator and a denominator, kept in the given order, so {-1, 6} becomes -1/6.
std::vector<Rational> R(const std::vector<std::pair<long, long>>& v) {
    std::vector<Rational> out;
    for (auto [p, q] : v) out.emplace_back(p, q);
    return out;
}

// The spectrum is compared as a whole vector, so each expected list is written in ascending order;
// for x^2 + y^3 the two numbers -1/6 and 1/6 sit symmetrically about (2 - 2)/2 = 0.
TEST(SingularitySpectrum, AgainstSingular) {
    struct Case {
        const char* f;
        std::vector<std::string> vars;
        std::vector<Rational> spectrum;
    };
    const std::vector<Case> cases = {
        {"x^2 + y^3", {"x", "y"}, R({{-1, 6}, {1, 6}})},
        {"x^3 + y^4", {"x", "y"}, R({{-5, 12}, {-1, 6}, {-1, 12}, {1, 12}, {1, 6}, {5, 12}})},
        {"x^2*y + y^4", {"x", "y"}, R({{-3, 8}, {-1, 8}, {0, 1}, {1, 8}, {3, 8}})},
        {"x^2 + y^2 + z^3", {"x", "y", "z"}, R({{1, 3}, {2, 3}})},
        // weights not unique (x*y allows (a, 1 - a)): the first nullspace
        // vector is not positive, a positive one exists
        {"x*y + z^2 + w^2", {"w", "x", "y", "z"}, R({{1, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(singularity_spectrum(P(c.f, c.vars)), c.spectrum);
    }
}

TEST(SingularitySpectrum, HasMuNumbersSymmetricAboutTheCentre) {
    struct Case {
        const char* f;
        std::vector<std::string> vars;
    };
    const std::vector<Case> cases = {
        {"x^3 + y^4 + z^5", {"x", "y", "z"}},
        {"x^2*y + y^3*z + z^4", {"x", "y", "z"}},
        {"x^3 + x*y^3 + z^2", {"x", "y", "z"}},
        {"x^5 + y^7 + z^2 + w^3", {"w", "x", "y", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Poly<Rational> p = P(c.f, c.vars);
        const std::vector<Rational> s = singularity_spectrum(p);
        // One spectral number per unit of the Milnor number, so the vector length must equal mu.
        ASSERT_EQ(s.size(), milnor_number(p));
        // s_k + s_(mu-1-k) = n - 2
        const Rational twice_centre(long(c.vars.size()) - 2);
        // Each pair is checked from both ends, and an odd-length spectrum's middle number must
        // then equal the centre.
        for (std::size_t k = 0; k < s.size(); ++k) EXPECT_EQ(s[k] + s[s.size() - 1 - k], twice_centre);
        // Every number must lie strictly between -1 and n - 1.
        EXPECT_GT(s.front(), Rational(-1));
        EXPECT_LT(s.back(), Rational(long(c.vars.size()) - 1));
    }
    // For x^3 + y^4 + z^5, mu = (3 - 1)(4 - 1)(5 - 1) = 24.
    EXPECT_EQ(singularity_spectrum(P("x^3 + y^4 + z^5", {"x", "y", "z"})).size(), 24u);
}

TEST(SingularitySpectrum, RefusesWhatHasNoSpectrum) {
    // no common weights
    EXPECT_THROW(singularity_spectrum(P("x^3 + y^5 + x*y", {"x", "y"})), Error);
    EXPECT_FALSE(quasi_homogeneous_weights(P("x^3 + x^2*y^2 + y^3", {"x", "y"})));
    // weights exist but none positive
    EXPECT_FALSE(quasi_homogeneous_weights(P("x + x^2*y", {"x", "y"})));
    // quasi-homogeneous but not isolated
    EXPECT_THROW(singularity_spectrum(P("x^2*y^2", {"x", "y"})), Error);
    // The weights make each monomial of weighted degree 1: 2 * 1/2 = 1 for x^2 and 3 * 1/3 = 1 for
    // y^3.
    const auto w = quasi_homogeneous_weights(P("x^2 + y^3", {"x", "y"}));
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, R({{1, 2}, {1, 3}}));
}

}  // namespace
}  // namespace tovalix

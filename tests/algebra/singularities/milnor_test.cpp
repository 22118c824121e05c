// Milnor and Tjurina numbers against the classification tables (A_k, D_k,
// E_6-E_8, T_pqr) and against Singular's milnor/tjurina on germs that are not
// quasi-homogeneous (singular_reference.sing).
#include <gtest/gtest.h>

#include <string>

#include "algebra/singularities/milnor.h"
#include "base/error.h"
#include "tests/algebra/groebner_test_util.h"

namespace tovalix {
namespace {

using testing_gb::P;

TEST(MilnorNumber, SimpleSingularities) {
    // A_k: x^(k+1) + y^2, mu = tau = k, far past any degree cap of a
    // degree-by-degree enumeration
    for (int k : {1, 2, 5, 63, 64, 69, 100}) {
        const std::string f = "x^" + std::to_string(k + 1) + " + y^2";
        SCOPED_TRACE(f);
        const Poly<Rational> p = P(f, {"x", "y"});
        EXPECT_EQ(milnor_number(p), uint64_t(k));
        EXPECT_EQ(tjurina_number(p), uint64_t(k));
    }
    // D_k: x^2*y + y^(k-1)
    for (int k : {4, 5, 9, 30}) {
        const std::string f = "x^2*y + y^" + std::to_string(k - 1);
        SCOPED_TRACE(f);
        EXPECT_EQ(milnor_number(P(f, {"x", "y"})), uint64_t(k));
        EXPECT_EQ(tjurina_number(P(f, {"x", "y"})), uint64_t(k));
    }
    struct Case {
        const char* f;
        uint64_t mu, tau;
    };
    const Case E[] = {{"x^3 + y^4", 6, 6}, {"x^3 + x*y^3", 7, 7}, {"x^3 + y^5", 8, 8}};
    for (const Case& c : E) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(milnor_number(P(c.f, {"x", "y"})), c.mu);
        EXPECT_EQ(tjurina_number(P(c.f, {"x", "y"})), c.tau);
    }
}

TEST(MilnorNumber, AgainstSingular) {
    struct Case {
        const char* f;
        std::vector<std::string> vars;
        uint64_t mu, tau;
    };
    const std::vector<Case> cases = {
        {"x^4 + y^5 + x^2*y^2", {"x", "y"}, 10, 9},
        {"(x^3 - y^5)^3 + x^8*y^2 + y^17", {"x", "y"}, 114, 92},
        {"(x^2 - y^3)^2 + x^5*y", {"x", "y"}, 20, 18},
        {"x^5 + y^5 + x^2*y^2", {"x", "y"}, 11, 10},
        {"(y^2 - x^3)^2 - x^5*y", {"x", "y"}, 16, 14},
        {"x^4 + y^4 + z^4 + x^2*y*z", {"x", "y", "z"}, 27, 27},
        {"x^2*y + y^3*z + z^4", {"x", "y", "z"}, 15, 15},
        {"x^7 + y^8 + z^9 + x^2*y^2*z^2 + x^3*y^3", {"x", "y", "z"}, 203, 167},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Poly<Rational> p = P(c.f, c.vars);
        EXPECT_EQ(milnor_number(p), c.mu);
        EXPECT_EQ(tjurina_number(p), c.tau);
    }
}

TEST(MilnorNumber, TpqrHasTauOneBelowMu) {
    // T_pqr, 1/p + 1/q + 1/r < 1: mu = p + q + r - 1, tau = mu - 1
    const int triples[][3] = {{3, 4, 5}, {2, 3, 7}, {4, 4, 4}, {30, 31, 32}};
    for (const auto& t : triples) {
        const std::string f = "x^" + std::to_string(t[0]) + " + y^" + std::to_string(t[1]) + " + z^" +
                              std::to_string(t[2]) + " + x*y*z";
        SCOPED_TRACE(f);
        const Poly<Rational> p = P(f, {"x", "y", "z"});
        const uint64_t mu = uint64_t(t[0] + t[1] + t[2] - 1);
        EXPECT_EQ(milnor_number(p), mu);
        EXPECT_EQ(tjurina_number(p), mu - 1);
    }
}

TEST(MilnorNumber, UnitsAndNonIsolatedSingularities) {
    // smooth at the origin, or not through it
    EXPECT_EQ(milnor_number(P("x + y^2", {"x", "y"})), 0u);
    EXPECT_EQ(milnor_number(P("x^2 + 1", {"x"})), 1u);
    EXPECT_EQ(tjurina_number(P("x^2 + 1", {"x"})), 0u);
    // x^2*y^2 is singular along both axes: its Milnor algebra is infinite
    // (a count of standard monomials up to some degree would say 130)
    for (const char* f : {"x^2*y^2", "x^2", "(x - y)^2*(x + y)"}) {
        SCOPED_TRACE(f);
        EXPECT_THROW(milnor_number(P(f, {"x", "y"})), Error);
        EXPECT_THROW(tjurina_number(P(f, {"x", "y"})), Error);
    }
}

}  // namespace
}  // namespace tovalix

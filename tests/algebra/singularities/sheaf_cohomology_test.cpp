// Cohomology counts: Serre duality on P^n, exact values far past 64 bits
// (checked against Python's integers), curves and hypersurfaces.
#include <gtest/gtest.h>

#include "algebra/singularities/sheaf_cohomology.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "tests/algebra/groebner_test_util.h"

namespace tovalix {
namespace {

using testing_gb::P;

std::vector<mpz_class> Z(std::initializer_list<const char*> v) {
    std::vector<mpz_class> out;
    for (const char* s : v) out.emplace_back(s);
    return out;
}

TEST(SheafCohomology, LineBundles) {
    EXPECT_EQ(line_bundle_cohomology(2, 3), Z({"10", "0", "0"}));
    EXPECT_EQ(line_bundle_cohomology(2, -4), Z({"0", "0", "3"}));
    EXPECT_EQ(line_bundle_cohomology(1, -1), Z({"0", "0"}));
    EXPECT_EQ(line_bundle_cohomology(0, -5), Z({"1"}));
    // binom(200, 100) and binom(99, 3): python3 -c "import math; print(math.comb(200, 100))"
    EXPECT_EQ(line_bundle_cohomology(100, 100)[0], mpz_class("90548514656103281165404177077484163874504589675413336841320"));
    EXPECT_EQ(line_bundle_cohomology(3, -100)[3], mpz_class(156849));
    // Serre duality h^i(O(d)) = h^(n-i)(O(-d-n-1))
    for (uint64_t n : {1u, 2u, 5u, 40u}) {
        for (long d : {-90L, -41L, -6L, -3L, -1L, 0L, 2L, 7L, 300L}) {
            SCOPED_TRACE(std::to_string(n) + ", " + std::to_string(d));
            const auto h = line_bundle_cohomology(n, d);
            const auto dual = line_bundle_cohomology(n, mpz_class(-d - long(n) - 1));
            ASSERT_EQ(h.size(), n + 1);
            for (uint64_t i = 0; i <= n; ++i) EXPECT_EQ(h[i], dual[n - i]);
        }
    }
    EXPECT_THROW(line_bundle_cohomology(kMaxProjectiveDimension + 1, 0), Error);
    EXPECT_THROW(line_bundle_cohomology(4294967295u, 0), Error);
}

TEST(SheafCohomology, CurvesAndHypersurfaces) {
    EXPECT_EQ(curve_cohomology(P("y^2 - x^3 - 1", {"x", "y"})), Z({"1", "1"}));
    EXPECT_EQ(curve_cohomology(P("x + y", {"x", "y"})), Z({"1", "0"}));
    EXPECT_EQ(curve_cohomology(P("x^4 + y^4 - 1", {"x", "y"})), Z({"1", "3"}));
    EXPECT_THROW(curve_cohomology(P("x^2 + 1", {"x"})), Error);
    // a projective plane curve by a ternary form: the Weierstrass cubic, the
    // Fermat quartic, a conic; a ternary polynomial that is no form defines none
    EXPECT_EQ(curve_cohomology(P("y^2*z - x^3 - x*z^2", {"x", "y", "z"})), Z({"1", "1"}));
    EXPECT_EQ(curve_cohomology(P("x^4 + y^4 + z^4", {"x", "y", "z"})), Z({"1", "3"}));
    EXPECT_EQ(curve_cohomology(P("x^2 + y^2 - z^2", {"x", "y", "z"})), Z({"1", "0"}));
    EXPECT_THROW(curve_cohomology(P("y^2*z - x^3 - 1", {"x", "y", "z"})), Error);
    EXPECT_THROW(curve_cohomology(P("x + y + z + w", {"w", "x", "y", "z"})), Error);
    EXPECT_EQ(hypersurface_cohomology(P("x^3 + y^3 + z^3", {"x", "y", "z"})), Z({"1", "1"}));
    EXPECT_EQ(hypersurface_cohomology(P("x^4 + y^4 + z^4 + w^4", {"w", "x", "y", "z"})), Z({"1", "0", "1"}));
    EXPECT_EQ(hypersurface_cohomology(P("x^2 + y^2 + z^2", {"x", "y", "z"})), Z({"1", "0"}));
    // five points on P^1
    EXPECT_EQ(hypersurface_cohomology(P("x^5 - y^5", {"x", "y"})), Z({"5"}));
    EXPECT_THROW(hypersurface_cohomology(P("x^2 + 1", {"x"})), Error);
    EXPECT_THROW(hypersurface_cohomology(P("x^3 + y^2 + z", {"x", "y", "z"})), Error);
}

// O_C(t) on a plane curve of degree d and arithmetic genus g: Riemann-Roch
// h^0 - h^1 = d*t + 1 - g, Serre duality h^1(O_C(t)) = h^0(O_C(d - 3 - t))
// (the dualising sheaf is O_C(d - 3)), h^1 = 0 once d*t > 2g - 2 and h^0 = 0
// for t < 0; the same counts from an affine equation and from its form.
TEST(SheafCohomology, TwistedCurves) {
    struct Row {
        const char* affine;
        const char* form;
    };
    const Row rows[] = {
        {"x + y + 1", "x + y + z"},
        {"x^2 + y^2 - 1", "x^2 + y^2 - z^2"},
        {"y^2 - x^3 - x", "y^2*z - x^3 - x*z^2"},
        {"x^4 + y^4 + 1", "x^4 + y^4 + z^4"},
        {"x^7 - y^2 + x*y", "x^7 - y^2*z^5 + x*y*z^5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.affine);
        const Poly<Rational> f = P(r.affine, {"x", "y"});
        const Poly<Rational> F = P(r.form, {"x", "y", "z"});
        const long d = static_cast<long>(total_degree(f));
        const mpz_class g = mpz_class((d - 1) * (d - 2) / 2);
        for (long t = -12; t <= 12; ++t) {
            SCOPED_TRACE(t);
            const auto h = curve_cohomology_twisted(f, t);
            ASSERT_EQ(h.size(), 2u);
            EXPECT_EQ(h, curve_cohomology_twisted(F, t));
            EXPECT_EQ(h[0] - h[1], d * t + 1 - g);
            EXPECT_EQ(h[1], curve_cohomology_twisted(f, d - 3 - t)[0]);
            EXPECT_GE(h[0], 0);
            EXPECT_GE(h[1], 0);
            if (t < 0) {
                EXPECT_EQ(h[0], 0);
            }
            if (d * t > 2 * g - 2) {
                EXPECT_EQ(h[1], 0);
            }
        }
        EXPECT_EQ(curve_cohomology_twisted(f, 0), curve_cohomology(f));
    }
    const Poly<Rational> cubic = P("y^2 - x^3 - 1", {"x", "y"});
    EXPECT_EQ(curve_cohomology_twisted(cubic, 4), Z({"12", "0"}));
    EXPECT_EQ(curve_cohomology_twisted(cubic, -1), Z({"0", "3"}));
    EXPECT_EQ(curve_cohomology_twisted(P("x^2 + y^2 - 1", {"x", "y"}), -1), Z({"0", "1"}));
    // far past 64 bits: h^0(O_C(t)) = d*t + 1 - g for t > d - 3
    EXPECT_EQ(curve_cohomology_twisted(cubic, mpz_class("100000000000000000000"))[0],
              mpz_class("300000000000000000000"));
    EXPECT_THROW(curve_cohomology_twisted(P("3", {"x", "y"}), 1), Error);
}

// h^(a-1)(P^(a-1), O(-b)): the last count of a hypersurface of degree b in a
// variables, and Serre-dual to h^0(O(b - a)).
TEST(SheafCohomology, TopCohomology) {
    EXPECT_EQ(top_cohomology_count(3, 4), 3);
    EXPECT_EQ(top_cohomology_count(1, 1), 1);
    EXPECT_EQ(top_cohomology_count(3, 2), 0);
    EXPECT_EQ(top_cohomology_count(0, 5), 0);
    for (uint64_t a = 1; a <= 6; ++a) {
        for (uint64_t b = 0; b <= 12; ++b) {
            SCOPED_TRACE(std::to_string(a) + ", " + std::to_string(b));
            const mpz_class dual = b >= a ? line_bundle_cohomology(a - 1, mpz_class(b - a))[0] : mpz_class(0);
            EXPECT_EQ(top_cohomology_count(a, b), dual);
        }
    }
    EXPECT_EQ(top_cohomology_count(4, 5), hypersurface_cohomology(P("x^5 + y^5 + z^5 + w^5", {"w", "x", "y", "z"}))[2]);
    EXPECT_THROW(top_cohomology_count(kMaxProjectiveDimension + 2, kMaxProjectiveDimension + 2), Error);
}

}  // namespace
}  // namespace tovalix

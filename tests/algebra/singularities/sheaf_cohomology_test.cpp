// Cohomology counts: Serre duality on P^n, exact values far past 64 bits
// (checked against Python's integers), curves and hypersurfaces.
#include <gtest/gtest.h>

#include "algebra/singularities/sheaf_cohomology.h"
#include "base/error.h"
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
    EXPECT_EQ(hypersurface_cohomology(P("x^3 + y^3 + z^3", {"x", "y", "z"})), Z({"1", "1"}));
    EXPECT_EQ(hypersurface_cohomology(P("x^4 + y^4 + z^4 + w^4", {"w", "x", "y", "z"})), Z({"1", "0", "1"}));
    EXPECT_EQ(hypersurface_cohomology(P("x^2 + y^2 + z^2", {"x", "y", "z"})), Z({"1", "0"}));
    // five points on P^1
    EXPECT_EQ(hypersurface_cohomology(P("x^5 - y^5", {"x", "y"})), Z({"5"}));
    EXPECT_THROW(hypersurface_cohomology(P("x^2 + 1", {"x"})), Error);
    EXPECT_THROW(hypersurface_cohomology(P("x^3 + y^2 + z", {"x", "y", "z"})), Error);
}

}  // namespace
}  // namespace tovalix

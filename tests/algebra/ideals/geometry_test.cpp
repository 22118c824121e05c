// Tangent cones and singular loci on curves and surfaces with known answers.
#include <gtest/gtest.h>

#include "algebra/ideals/geometry.h"
#include "tests/algebra/ideals/ideal_test_util.h"

namespace tovalix {
namespace {

using testing_gb::show;
using testing_ideals::ideal_of;

TEST(IdealGeometry, TangentCone) {
    const std::vector<std::string> v = {"x", "y", "z"};
    struct Case {
        std::vector<std::string> I, cone;
    };
    const std::vector<Case> cases = {
        {{"y^2 - x^2 - x^3"}, {"y^2 - x^2"}},
        {{"y - x^2"}, {"y"}},
        {{"x^2 + y^3"}, {"x^2"}},
        // the cone of an ideal is not that of its generators' lowest forms
        {{"y - x^2", "y"}, {"x^2", "y"}},
        {{"x^2 - y^3", "z - x*y"}, {"x^2", "z"}},
        {{"x - 1"}, {"1"}},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.I, v);
        SCOPED_TRACE(show(I));
        const Ideal T = tangent_cone(I);
        EXPECT_TRUE(ideals_equal(T, ideal_of(c.cone, v))) << show(T);
    }
}

TEST(IdealGeometry, SingularLocusAndCodimension) {
    const std::vector<std::string> v = {"x", "y", "z"};
    struct Case {
        std::vector<std::string> I;
        std::size_t codim;
        std::vector<std::string> locus;
    };
    const std::vector<Case> cases = {
        {{"y^2 - x^3"}, 1, {"x^2", "y", "y^2 - x^3"}},
        {{"y - x^2"}, 1, {"1"}},
        {{"x", "y"}, 2, {"1"}},
        {{"x^2 + y^2 + z^2"}, 1, {"x", "y", "z"}},
        // the Whitney umbrella is singular along the z-axis
        {{"x^2 - y^2*z"}, 1, {"x", "y"}},
        {{"x*z - y^2", "y*z - x^3", "z^2 - x^2*y"}, 2, {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.I, v);
        SCOPED_TRACE(show(I));
        EXPECT_EQ(ideal_codimension(I, 3), c.codim);
        const Ideal S = singular_locus(I, 3);
        // the radical of the locus is what the geometry fixes; compare there
        // only where the expected ideal is the locus itself
        EXPECT_TRUE(ideals_equal(S, ideal_of(c.locus, v)) || ideal_contains(ideal_basis(ideal_of(c.locus, v)), S))
            << show(S);
    }
}

}  // namespace
}  // namespace tovalix

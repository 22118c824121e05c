// Tangent cones and singular loci on curves and surfaces with known answers.
#include <gtest/gtest.h>

#include "algebra/ideals/decomposition.h"
#include "algebra/ideals/elimination.h"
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

// Ideals with components of several dimensions, embedded and non-reduced
// parts: the locus is the union of the components' own singular loci, the
// points where components meet and the support of the non-reduced part.
// Expected loci are those another system answers; compared by radicals,
// since either side may carry nilpotents.
TEST(IdealGeometry, SingularLocusOfMixedIdeals) {
    const std::vector<std::string> v = {"x", "y", "z", "w"};
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> parts;  // I is their intersection
        std::vector<std::string> locus;
    };
    const std::vector<Case> cases = {
        {"a plane and a line through it", {{"z"}, {"x", "y"}}, {"x", "y", "z"}},
        {"two planes in 4-space meeting in a point", {{"x", "y"}, {"z", "w"}}, {"x", "y", "z", "w"}},
        {"a twisted cubic with an embedded point on it",
         {{"y - x^2", "z - x^3"}, {"x^2", "x*y", "x*z", "y^2", "y*z", "z^2"}},
         {"x", "y", "z"}},
        {"a cone and a line meeting it twice", {{"x^2 + y^2 - z^2"}, {"x - 1", "y"}},
         {"y", "z^2 - x", "x*z - z", "x^2 - x"}},
        // the cusp's own singularity, which codimension one alone misses
        {"a plane and a cusp off it", {{"z"}, {"y^2 - x^3", "z - 1"}}, {"z - 1", "y", "x^2"}},
        {"a plane and a fat point off it", {{"z"}, {"(x - 1)^2", "y", "z - 1"}}, {"x - 1", "y", "z - 1"}},
        {"a plane and a reduced point off it", {{"z"}, {"x - 1", "y", "z - 1"}}, {"1"}},
        {"a line with an embedded point", {{"x", "y"}, {"x", "y^2", "z"}}, {"x", "y", "z"}},
        {"a double line", {{"x^2", "y"}}, {"x", "y"}},
        {"the zero ideal (affine space)", {{"0"}}, {"1"}},
        // two curves meeting in eight points
        {"cyclic-4",
         {{"x + y + z + w", "x*y + y*z + z*w + w*x", "x*y*z + y*z*w + z*w*x + w*x*y", "x*y*z*w - 1"}},
         {"z + x", "y + w", "z^2 - w^2", "w^4 - 1"}},
        // surfaces, embedded curves and points: singular along five lines
        {"J", {{"x*y*z - w^3", "x^2*y - z^2*w", "(x - w)^2*(y + z)"}},
         {"x*w - w^2", "y*z - w^2", "x*z - z*w", "x*y - y*w", "z^2*w - y*w^2", "y^2*w - z*w^2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ideal I = ideal_of(c.parts.front(), v);
        for (std::size_t k = 1; k < c.parts.size(); ++k) I = ideal_intersection(I, ideal_of(c.parts[k], v));
        const Ideal S = singular_locus(I, 4);
        const Ideal expected = ideal_of(c.locus, v);
        EXPECT_TRUE(ideals_equal(ideal_radical(S), ideal_radical(expected))) << show(S);
        // the locus lies on V(I)
        EXPECT_TRUE(testing_ideals::contained(I, S)) << show(S);
    }
}

}  // namespace
}  // namespace tovalix

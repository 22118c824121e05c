// Singular points, blow-ups and genera of plane curves.  Points are checked by
// f = f_x = f_y = 0; genera against Singular's genus (normal.lib) on smooth,
// nodal and cuspidal curves, curves singular at infinity or at irrational
// points, and unions of lines; rationally parametrised curves have genus 0.
#include <gtest/gtest.h>

#include <string>

#include "algebra/singularities/plane_curves.h"
#include "base/error.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "tests/algebra/groebner_test_util.h"

namespace tovalix {
namespace {

using testing_gb::P;
const std::vector<std::string> kXY = {"x", "y"};

TEST(PlaneCurves, SingularPointsAreEveryRationalCommonRoot) {
    struct Case {
        const char* f;
        std::size_t rational_points;
    };
    const std::vector<Case> cases = {
        {"y^2 - x^3", 1},
        {"y^2 - x^3 - x^2", 1},
        // two singular points over one x: (0, 1) and (0, -1)
        {"(y^2 - 1)^2 + x^2", 2},
        // the nodes of the grid of lines x = 0..3, y = 0..3
        {"x*(x - 1)*(x - 2)*(x - 3)*y*(y - 1)*(y - 2)*(y - 3)", 16},
        {"y - x^2", 0},
        // four singular points, none rational
        {"(x^2 - 2)^2 + (y^2 - 3)^2*x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Poly<Rational> f = P(c.f, kXY);
        const auto points = plane_curve_singular_points(f);
        EXPECT_EQ(points.size(), c.rational_points);
        for (const auto& pt : points) {
            EXPECT_EQ(evaluate_polynomial(f, pt), Rational(0));
            EXPECT_EQ(evaluate_polynomial(partial_derivative(f, 0), pt), Rational(0));
            EXPECT_EQ(evaluate_polynomial(partial_derivative(f, 1), pt), Rational(0));
        }
    }
    // the orbit of the four irrational points, each an ordinary node
    const auto orbits = plane_curve_singular_orbits(P("(x^2 - 2)^2 + (y^2 - 3)^2*x", kXY));
    uint32_t points = 0;
    for (const auto& o : orbits) {
        points += o.degree;
        EXPECT_EQ(o.multiplicity, 2u);
        EXPECT_EQ(o.delta, 1u);
    }
    EXPECT_EQ(points, 4u);
}

// Smooth: f and its partials have no common zero over the algebraic closure.
// The singular ones have a point where all vanish (the origin of a cone or a
// cusp, the irrational nodes of the last curve above); the Fermat cubic and
// quadric and a line are smooth; a constant is, the zero polynomial is not.
TEST(PlaneCurves, SmoothHypersurfacesHaveNoCommonZeroOfTheirPartials) {
    const std::vector<std::string> kXYZ = {"x", "y", "z"};
    const struct {
        const char* f;
        bool smooth;
    } cases[] = {{"x^3 + y^3 + z^3 - 1", true}, {"x^2 + y^2 + z^2 - 1", true}, {"x + 2*y - z", true},
                 {"5", true},                   {"x^2 + y^2 - z^2", false},     {"y^2 - x^3", false},
                 {"(x^2 - 2)^2 + (y^2 - 3)^2*x", false}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(is_smooth_hypersurface(P(c.f, kXYZ)), c.smooth);
    }
}

TEST(PlaneCurves, BlowUpMultiplicities) {
    struct Case {
        const char* f;
        std::vector<uint32_t> mults;
    };
    const std::vector<Case> cases = {
        {"y^2 - x^3", {2}},
        {"y^2 - x^2 - x^3", {2}},
        {"y^2 - x^4", {2, 2}},
        // A_4 in the variable the first chart would miss
        {"x^2 - y^5", {2, 2}},
        {"y^2 - x^17", {2, 2, 2, 2, 2, 2, 2, 2}},
        {"y - x^2", {}},
        // an ordinary fourfold point with irrational tangents
        {"x^4 - 2*y^4 + x^5", {4}},
        // E_8, then two tangent cusps: each branch point is blown up
        {"x^3 + y^5", {3, 2}},
        {"(y^2 - x^3)*(y^2 + x^3)", {4, 2, 2}},
        // a node at the origin while (1, 0) and (0, 1) are nodes too
        {"x*y*(x + y - 1)", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(blow_up_multiplicities(P(c.f, kXY), Rational(0), Rational(0)), c.mults);
    }
    // the same cusp moved to (1, 2)
    EXPECT_EQ(blow_up_multiplicities(P("(y - 2)^2 - (x - 1)^3", kXY), Rational(1), Rational(2)),
              std::vector<uint32_t>({2}));
    EXPECT_THROW(blow_up_multiplicities(P("(y - 1)^2 - x^3", kXY), Rational(0), Rational(0)), Error);
}

TEST(PlaneCurves, GenusAgainstSingular) {
    struct Case {
        const char* f;
        int64_t genus;
    };
    const std::vector<Case> cases = {
        {"y^2 - x^3 - x", 1},
        {"y^2 - x^3", 0},
        {"y^2 - x^5", 0},  // singular at infinity
        {"x^2 - y^5", 0},
        {"y - x^3", 0},
        {"x*y*(x + y - 1)", -2},
        {"x*(x-1)*(x-2)*(x-3)*y*(y-1)*(y-2)*(y-3)", -7},
        {"(y^2 - x^3)^2 - x^5*y", 0},
        {"x^4 + y^4 - 1", 3},
        {"(x^2 + y^2)^3 - 4*x^2*y^2", 0},
        {"x^2*y^2 - x^2 - y^2", 0},
        {"y^3 - x^4 - x^2*y", 0},
        {"(x^2 - 2)^2 + (y^2 - 3)^2*x", 2},
        {"y^2 - x^2 - x^3", 0},
        {"x^5 - 2*y^2", 0},
        {"(x^2 + y^2 - 1)*(x^2 + y^2 - 4)", -1},
        {"x^3*y + y^3 + x", 3},
        {"y^4 - 2*x^3 + x*y", 2},
        {"x + y", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(plane_curve_genus(P(c.f, kXY)), c.genus);
    }
}

TEST(PlaneCurves, RationalParametrisationsHaveGenusZero) {
    // the images of (t^2, t^3 + t), (t^3, t^5 - t^3), the circle, and the
    // four-leaved rose's relative (t^2, t^7)
    for (const char* f : {"y^2 - x*(x + 1)^2", "x^5 - (y + x)^3", "x^2 + y^2 - 1", "y^2 - x^7"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(plane_curve_genus(P(f, kXY)), 0);
    }
}

TEST(PlaneCurves, RefusesWhatIsNoReducedPlaneCurve) {
    EXPECT_THROW(plane_curve_genus(P("(y - x^2)^2*x", kXY)), Error);
    EXPECT_THROW(plane_curve_genus(P("x^2 + 1", {"x"})), Error);
    EXPECT_THROW(plane_curve_genus(P("x + y + z", {"x", "y", "z"})), Error);
    EXPECT_THROW(plane_curve_genus(P("7", kXY)), Error);
}

}  // namespace
}  // namespace tovalix

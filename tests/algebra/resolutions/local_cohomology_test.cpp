// Local cohomology of monomial quotients: the classic small cases, Hochster's
// and Takayama's formulas agreeing on squarefree ideals over a grid of
// multidegrees, depth and dimension read off the local cohomology against
// the free resolution and the Hilbert series, and the zeroth local
// cohomology against the monomial saturation.
#include <gtest/gtest.h>

#include <functional>

#include "algebra/ideals/hilbert.h"
#include "algebra/ideals/ideal_ring.h"
#include "algebra/resolutions/free_resolution.h"
#include "algebra/resolutions/local_cohomology.h"
#include "algebra/resolutions/simplicial_complex.h"
#include "base/error.h"
#include "poly/poly.h"
#include "tests/algebra/groebner_test_util.h"

namespace tovalix {
namespace {

using Dims = std::vector<uint64_t>;

// Every multidegree with entries from lo[k] to hi[k].
void for_each_degree(const std::vector<int64_t>& lo, const std::vector<int64_t>& hi,
                     const std::function<void(const std::vector<int64_t>&)>& visit) {
    std::vector<int64_t> a = lo;
    std::function<void(std::size_t)> walk = [&](std::size_t k) {
        if (k == a.size()) {
            visit(a);
            return;
        }
        for (a[k] = lo[k]; a[k] <= hi[k]; ++a[k]) walk(k + 1);
    };
    walk(0);
}

// The monomial ideal as polynomials over x0, x1, ...
std::vector<Poly<Rational>> as_polynomials(const ExponentVectors& gens, uint32_t n) {
    std::vector<std::string> vars;
    for (uint32_t k = 0; k < n; ++k) vars.push_back("x" + std::to_string(k));
    std::vector<Poly<Rational>> out;
    for (const std::vector<uint32_t>& g : gens) {
        Poly<Rational> p;
        p.variables = vars;
        p.add_term(Monomial(g), Rational(1L));
        out.push_back(std::move(p));
    }
    return out;
}

TEST(LocalCohomology, ClassicCases) {
    struct Case {
        ExponentVectors gens;
        uint32_t n;
        std::vector<int64_t> a;
        Dims want;
    };
    const std::vector<Case> cases = {
        {{{1, 1}}, 2, {0, 0}, {0, 1, 0}},
        {{{1, 1}}, 2, {-1, 0}, {0, 1, 0}},
        {{{1, 1}}, 2, {-1, -1}, {0, 0, 0}},
        {{{1, 1}}, 2, {1, 0}, {0, 0, 0}},
        {{{1, 1, 1}}, 3, {0, 0, 0}, {0, 0, 1, 0}},
        {{}, 2, {-1, -1}, {0, 0, 1}},
        {{}, 2, {0, 0}, {0, 0, 0}},
        {{}, 0, {}, {1}},
        {{{0, 0}}, 2, {-1, -1}, {0, 0, 0}},  // the unit ideal: S/I = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.gens) + " at " + ::testing::PrintToString(c.a));
        EXPECT_EQ(local_cohomology_hochster(c.gens, c.n, c.a), c.want);
        EXPECT_EQ(local_cohomology_takayama(c.gens, c.n, c.a), c.want);
    }
    // S/(x^2): H^0 = S/I itself, in degrees 0 and 1; Hochster would see S/(x)
    const ExponentVectors square = {{2}};
    EXPECT_EQ(monomial_local_cohomology(square, 1, {0}), (Dims{1, 0}));
    EXPECT_EQ(monomial_local_cohomology(square, 1, {1}), (Dims{1, 0}));
    EXPECT_EQ(monomial_local_cohomology(square, 1, {2}), (Dims{0, 0}));
    EXPECT_EQ(monomial_local_cohomology(square, 1, {-1}), (Dims{0, 0}));
    EXPECT_EQ(local_cohomology_hochster(square, 1, {1}), (Dims{0, 0}));
}

TEST(LocalCohomology, HochsterAndTakayamaAgreeOnSquarefreeIdeals) {
    const std::vector<std::pair<ExponentVectors, uint32_t>> ideals = {
        {{{1, 1, 0, 0}, {0, 0, 1, 1}}, 4},                              // two skew lines
        {{{1, 1, 0, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 1, 1}, {1, 0, 0, 0, 1}}, 5},  // a pentagon
        {{{1, 1, 1, 0}, {0, 1, 1, 1}}, 4},
        {{{1, 0, 0}, {0, 1, 1}}, 3},
    };
    for (const auto& [gens, n] : ideals) {
        SCOPED_TRACE(::testing::PrintToString(gens));
        for_each_degree(std::vector<int64_t>(n, -2), std::vector<int64_t>(n, 1), [&](const std::vector<int64_t>& a) {
            ASSERT_EQ(local_cohomology_hochster(gens, n, a), local_cohomology_takayama(gens, n, a))
                << ::testing::PrintToString(a);
        });
    }
}

TEST(LocalCohomology, DepthAndDimensionAreTheFirstAndLastNonzeroModules) {
    // Nonzero pieces lie in degrees a_k from -1 to (largest exponent of x_k) - 1.
    const std::vector<std::pair<ExponentVectors, uint32_t>> ideals = {
        {{{1, 1, 0, 0}, {0, 0, 1, 1}}, 4},
        {{{1, 1, 0}, {0, 1, 1}}, 3},
        {{{2, 0, 0}, {1, 1, 0}}, 3},           // x^2, xy: an embedded point
        {{{2, 1, 0}, {0, 2, 1}, {1, 0, 3}}, 3},
        {{{3, 0}, {0, 2}}, 2},
    };
    for (const auto& [gens, n] : ideals) {
        SCOPED_TRACE(::testing::PrintToString(gens));
        std::vector<int64_t> hi(n, 0);
        for (const auto& g : gens) {
            for (uint32_t k = 0; k < n; ++k) hi[k] = std::max<int64_t>(hi[k], static_cast<int64_t>(g[k]) - 1);
        }
        std::vector<bool> nonzero(n + 1, false);
        for_each_degree(std::vector<int64_t>(n, -1), hi, [&](const std::vector<int64_t>& a) {
            const Dims h = monomial_local_cohomology(gens, n, a);
            for (uint32_t i = 0; i <= n; ++i) nonzero[i] = nonzero[i] || h[i] != 0;
        });
        const std::vector<Poly<Rational>> I = as_polynomials(gens, n);
        const uint64_t depth = quotient_depth(I, n);
        const long dim = hilbert_invariants(hilbert_numerator(gens, n), n).dimension;
        EXPECT_TRUE(nonzero[depth]);
        EXPECT_TRUE(nonzero[static_cast<std::size_t>(dim)]);
        for (uint32_t i = 0; i < depth; ++i) EXPECT_FALSE(nonzero[i]) << i;
        for (uint32_t i = static_cast<uint32_t>(dim) + 1; i <= n; ++i) EXPECT_FALSE(nonzero[i]) << i;
    }
}

TEST(LocalCohomology, ZerothModuleIsTheSaturationExcess) {
    const std::vector<std::pair<ExponentVectors, uint32_t>> ideals = {
        {{{2, 0}, {1, 1}}, 2},
        {{{2, 0, 0}, {1, 1, 0}, {1, 0, 2}}, 3},
        {{{3, 0}, {0, 2}}, 2},
        {{{0, 1}, {1, 1}}, 2},
    };
    for (const auto& [gens, n] : ideals) {
        SCOPED_TRACE(::testing::PrintToString(gens));
        const ExponentVectors excess = monomial_saturation_excess(gens, n);
        // count the monomials of degree below 8 in each variable that the
        // excess reaches and I does not
        uint64_t in_excess = 0, by_cohomology = 0;
        for_each_degree(std::vector<int64_t>(n, 0), std::vector<int64_t>(n, 7), [&](const std::vector<int64_t>& a) {
            std::vector<uint32_t> m(a.begin(), a.end());
            auto divides = [&](const std::vector<uint32_t>& g) {
                for (uint32_t k = 0; k < n; ++k) {
                    if (g[k] > m[k]) return false;
                }
                return true;
            };
            if (std::any_of(excess.begin(), excess.end(), divides) && std::none_of(gens.begin(), gens.end(), divides)) {
                ++in_excess;
            }
            by_cohomology += monomial_local_cohomology(gens, n, a)[0];
        });
        EXPECT_EQ(by_cohomology, in_excess);
    }
}

TEST(MonomialSaturation, ExcessGenerators) {
    EXPECT_EQ(monomial_saturation_excess({{2, 0}, {1, 1}}, 2), (ExponentVectors{{1, 0}}));
    EXPECT_EQ(monomial_saturation_excess({{1, 1}, {0, 1}}, 2), ExponentVectors{});
    EXPECT_EQ(monomial_saturation_excess({{0, 1}}, 2), ExponentVectors{});
    // (x^1500, y) is m-primary: its saturation is the whole ring
    EXPECT_EQ(monomial_saturation_excess({{1500, 0}, {0, 1}}, 2), (ExponentVectors{{0, 0}}));
    EXPECT_EQ(monomial_saturation_excess({}, 2), ExponentVectors{});
    EXPECT_EQ(minimal_exponent_vectors({{1, 2}, {1, 1}, {1, 1}, {2, 0}}), (ExponentVectors{{1, 1}, {2, 0}}));
    EXPECT_THROW(monomial_saturation_excess({{1, 0, 0}}, 2), Error);
}

TEST(SimplicialComplex, ReducedHomology) {
    EXPECT_EQ(reduced_homology_dimensions({6, {{0, 1, 2, 4}, {0, 1, 3, 5}}}), (Dims{0, 0, 0, 0, 0}));
    EXPECT_EQ(reduced_homology_dimensions({4, {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}}), (Dims{0, 0, 0, 1}));
    EXPECT_EQ(reduced_homology_dimensions({0, {{}}}), (Dims{1, 0}));
    // the real projective plane, six vertices: no rational homology
    const SimplicialComplex rp2 = {6, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 1, 5},
                                      {1, 2, 4}, {2, 3, 5}, {1, 3, 4}, {1, 3, 5}, {2, 4, 5}}};
    EXPECT_EQ(reduced_homology_dimensions(rp2), (Dims{0, 0, 0, 0}));
    // a circle of four vertices and a point
    EXPECT_EQ(reduced_homology_dimensions({5, {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {4}}}), (Dims{0, 1, 1}));
    EXPECT_EQ(link_of_face({4, {{0, 1, 2}, {1, 2, 3}}}, {1, 2}).facets,
              (std::vector<std::vector<uint32_t>>{{0}, {3}}));
}

TEST(LocalCohomology, RefusesWhatItCannotRepresent) {
    EXPECT_THROW(local_cohomology_hochster({{1, 1}}, 2, {0}), Error);
    EXPECT_THROW(local_cohomology_takayama({{1}}, 2, {0, 0}), Error);
    const uint32_t n = 24;
    EXPECT_THROW(local_cohomology_hochster({std::vector<uint32_t>(n, 1)}, n, std::vector<int64_t>(n, 0)), Error);
    EXPECT_THROW(local_cohomology_takayama({std::vector<uint32_t>(n, 2)}, n, std::vector<int64_t>(n, 0)), Error);
    // with most variables of negative degree Takayama's enumeration stays small
    std::vector<int64_t> a(n, -1);
    a[0] = 0;
    EXPECT_EQ(local_cohomology_takayama({std::vector<uint32_t>(n, 2)}, n, a).size(), n + 1);
}

TEST(LocalCohomology, ZerothModuleOfPolynomialIdeals) {
    struct Case {
        std::vector<std::string> ideal, vars, saturation;
        bool vanishes;
    };
    const std::vector<Case> cases = {
        {{"x^2"}, {"x"}, {"1"}, false},
        {{"x"}, {"x", "y"}, {"x"}, true},
        {{"x*y", "x^2"}, {"x", "y"}, {"x"}, false},
        // the same embedded point after a change of coordinates
        {{"(x + y)^2", "(x + y)*y"}, {"x", "y"}, {"x + y"}, false},
        // an embedded point away from the origin does not count
        {{"x^2", "x*(y - 1)"}, {"x", "y"}, {"x^2", "x*(y - 1)"}, true},
        {{"x^2 + y^2 - 1"}, {"x", "y"}, {"x^2 + y^2 - 1"}, true},
        {{"x^3", "y^2", "x*y + z"}, {"x", "y", "z"}, {"1"}, false},
        {{}, {"x", "y"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ideal.size() << " generators over " << c.vars.size() << " variables");
        const ZerothLocalCohomology h = zeroth_local_cohomology(testing_gb::Ps(c.ideal, c.vars, DegRevLex), c.vars);
        EXPECT_EQ(h.vanishes, c.vanishes);
        EXPECT_TRUE(ideals_equal(h.saturation, testing_gb::Ps(c.saturation, c.vars, DegRevLex)))
            << testing_gb::show(h.saturation);
    }
    // a variable outside the ring would be dropped, changing the ideal
    EXPECT_THROW(zeroth_local_cohomology(testing_gb::Ps({"x*z"}, {"x", "z"}, DegRevLex), {"x", "y"}), Error);
}

}  // namespace
}  // namespace tovalix

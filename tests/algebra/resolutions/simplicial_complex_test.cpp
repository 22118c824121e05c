// Simplicial complexes: face counts, minimal non-faces and the Hilbert series
// of the Stanley-Reisner ring, which must equal h(t)/(1-t)^d.
#include <gtest/gtest.h>

#include "algebra/ideals/hilbert.h"
#include "algebra/resolutions/simplicial_complex.h"
#include "base/error.h"

namespace tovalix {
namespace {

TEST(SimplicialComplex, HilbertSeriesOfTheFaceRingIsTheHVector) {
    const std::vector<SimplicialComplex> cases = {
        {3, {{0, 1}, {1, 2}}},                                  // a path
        {4, {{0, 1, 2}, {0, 2, 3}}},                            // two triangles on an edge
        {6, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1}}},  // octahedron
        {5, {{0, 1}, {2, 3}, {4}}},                             // disconnected
        {4, {{0, 1, 2, 3}}},                                    // the simplex: the zero ideal
        {3, {{}}},                                              // {∅}
        {4, {{1, 1, 2}}},                                       // repeats and an unused vertex
    };
    for (const SimplicialComplex& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.vertex_count << " vertices, " << c.facets.size() << " facets");
        const std::vector<uint64_t> f = f_vector(c);
        const std::vector<mpz_class> h = h_vector(f);
        const std::size_t d = f.size();
        // H(k[Δ]) = h(t)/(1-t)^d = h(t)(1-t)^(n-d)/(1-t)^n
        std::vector<mpz_class> expected = h;
        for (std::size_t k = d; k < c.vertex_count; ++k) {
            expected.push_back(0);
            for (std::size_t i = expected.size() - 1; i > 0; --i) expected[i] -= expected[i - 1];
        }
        while (expected.size() > 1 && expected.back() == 0) expected.pop_back();
        std::vector<std::vector<uint32_t>> leads;
        for (const Poly<Rational>& g : stanley_reisner_ideal(c)) {
            std::vector<uint32_t> e(c.vertex_count, 0);
            for (uint32_t v = 0; v < c.vertex_count; ++v) e[v] = g.terms.front().monomial.exponent_or_zero(v);
            leads.push_back(e);
        }
        EXPECT_EQ(hilbert_numerator(leads, c.vertex_count), expected);
    }
}

TEST(SimplicialComplex, CountsAndNonFaces) {
    const SimplicialComplex path{3, {{0, 1}, {1, 2}}};
    EXPECT_EQ(f_vector(path), (std::vector<uint64_t>{3, 2}));
    EXPECT_EQ(h_vector({3, 2}), (std::vector<mpz_class>{1, 1, 0}));
    EXPECT_EQ(minimal_nonfaces(path), (std::vector<std::vector<uint32_t>>{{0, 2}}));
    EXPECT_EQ(stanley_reisner_ideal(path).front().to_string(), "(1)*x0*x2");
    // a repeated vertex does not lengthen the f-vector
    EXPECT_EQ(f_vector({3, {{0, 0, 1}}}), (std::vector<uint64_t>{2, 1}));
    // h-vectors past 64 bits stay exact: the boundary of the 40-simplex
    std::vector<uint64_t> f;
    for (unsigned k = 1; k <= 40; ++k) {
        mpz_class b;
        mpz_bin_uiui(b.get_mpz_t(), 41, k);
        f.push_back(b.get_ui());
    }
    for (const mpz_class& v : h_vector(f)) EXPECT_EQ(v, 1);
    // the void complex: ∅ is its minimal non-face, its ideal the unit ideal
    const SimplicialComplex none{3, {}};
    EXPECT_FALSE(is_face_of_complex(none, {}));
    EXPECT_EQ(minimal_nonfaces(none), (std::vector<std::vector<uint32_t>>{{}}));
    EXPECT_EQ(stanley_reisner_ideal(none).front().to_string(), "(1)");
    EXPECT_EQ(minimal_nonfaces({3, {{}}}), (std::vector<std::vector<uint32_t>>{{0}, {1}, {2}}));
}

TEST(SimplicialComplex, RefusesWhatItCannotEnumerate) {
    EXPECT_NO_THROW(f_vector({20, {{0, 19}}}));
    try {
        f_vector({21, {{0}}});
        FAIL() << "21 vertices accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.named_code(), ErrorCode::kUnsupported);
    }
    EXPECT_THROW(minimal_nonfaces({3, {{0, 5}}}), Error);
}

}  // namespace
}  // namespace tovalix

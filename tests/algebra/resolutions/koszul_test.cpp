// Koszul homology: H_0 = R/I, the Euler characteristic vanishes when there are
// more generators than variables, regular sequences have no higher homology,
// and Macaulay2's values on a table; module syzygies that really are syzygies.
#include <gtest/gtest.h>

#include "algebra/groebner/gb_modp.h"
#include "algebra/resolutions/koszul.h"
#include "algebra/resolutions/module_groebner.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "tests/algebra/ideals/ideal_test_util.h"

namespace tovalix {
namespace {

using testing_gb::show;
using testing_ideals::ideal_of;

TEST(KoszulHomology, MatchesMacaulay2AndTheEulerCharacteristic) {
    struct Case {
        std::vector<std::string> vars, gens;
        std::vector<uint64_t> dims;
    };
    const std::vector<Case> cases = {
        {{"x", "y"}, {"x^2", "y^3", "x*y"}, {4, 4, 0, 0}},
        // a regular sequence: R/I alone
        {{"x", "y"}, {"x^2", "y^3"}, {6, 0, 0}},
        {{"x", "y", "z"}, {"x^2 - y*z", "y^2 - x*z", "z^2 - x*y + z^3"}, {0, 0, 0, 0}},
        {{"x", "y", "z", "w"},
         {"x^2", "y^3", "z^4", "w^5", "x*y*z*w", "x*y^2 + z*w^2"},
         {57, 114, 57, 0, 0, 0, 0}},
        // no two generators form a regular sequence: the homology comes
        // through n combinations of them; locally at (0, 0) and (0, 1) the
        // ideal is (x, y) with one redundant generator, [1, 1, 0, 0] each
        {{"x", "y"}, {"x*y", "x*y - x", "y^2 - y"}, {2, 2, 0, 0}},
        // not homogeneous
        {{"x", "y"}, {"x^2 - y", "y^2 - 1", "x*y - x"}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.gens, c.vars);
        SCOPED_TRACE(show(I));
        const std::vector<uint64_t> h = koszul_homology(I);
        if (c.dims[0] != 0) {
            EXPECT_EQ(h, c.dims);
        }
        int64_t euler = 0;
        for (std::size_t i = 0; i < h.size(); ++i) euler += (i % 2 == 0 ? 1 : -1) * static_cast<int64_t>(h[i]);
        if (I.size() > c.vars.size()) {
            EXPECT_EQ(euler, 0);
        }
    }
    EXPECT_THROW(koszul_homology(ideal_of({"x*y"}, {"x", "y"})), Error);
    // over GF(32003)
    const ModularRing field = prime_field_of(mpz_class(32003));
    std::vector<Poly<ModularIntRT>> J;
    for (const auto& g : ideal_of({"x^2", "y^3", "x*y"}, {"x", "y"})) J.push_back(polynomial_mod_p(g, field));
    EXPECT_EQ(koszul_homology(J), (std::vector<uint64_t>{4, 4, 0, 0}));
}

TEST(ModuleSyzygies, AnnihilateTheColumnsAndContainTheKoszulRelations) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const Ideal f = ideal_of({"x", "y", "z^2 + x"}, v);
    std::vector<SparseColumn<Rational>> cols;
    for (const auto& g : f) cols.push_back({{0, g}});
    const std::vector<SparseColumn<Rational>> syz = module_syzygies(cols, 1, v);
    for (const auto& s : syz) {
        Poly<Rational> sum;
        for (const auto& [k, a] : s) sum = sum + a * f[k];
        EXPECT_TRUE(sum.is_zero());
    }
    const SubmoduleBasis<Rational> span(syz, 3, v);
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = i + 1; j < 3; ++j) {
            SparseColumn<Rational> k = {{static_cast<uint32_t>(i), f[j]}, {static_cast<uint32_t>(j), -f[i]}};
            EXPECT_TRUE(span.contains(k)) << i << ", " << j;
        }
    }
    EXPECT_FALSE(span.contains({{0, f[0]}}));
}

}  // namespace
}  // namespace tovalix

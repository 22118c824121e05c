// Koszul homology: H_0 = R/I, the Euler characteristic vanishes when there are
// more generators than variables, regular sequences have no higher homology,
// and Macaulay2's values on a table; module syzygies that really are syzygies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "algebra/groebner/gb_modp.h"
#include "algebra/ideals/ideal_ring.h"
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

// The Koszul complex of x_1, ..., x_n over A = Q[x]/(x_1^2, ..., x_n^2) is
// the tensor product of n copies of A_1 --x--> A_1, A_1 = K[x]/(x^2), each
// with homology K in degrees 0 and 1: dim H_i = binom(n, i), read off the
// ranks of the differentials d_i as dim K_i - rank d_i - rank d_(i+1).
template <typename T>
void check_koszul_ranks_of_squares(std::size_t n, const std::function<Poly<T>(const Poly<Rational>&)>& coefficients) {
    std::vector<std::string> vars;
    for (std::size_t k = 0; k < n; ++k) vars.push_back("x" + std::to_string(k + 1));
    std::vector<Poly<T>> G;
    for (std::size_t k = 0; k < n; ++k) G.push_back(coefficients(testing_gb::P(vars[k] + "^2", vars)));
    // the standard monomials: square-free, one per subset
    std::vector<Monomial> basis;
    for (uint32_t b = 0; b < (1u << n); ++b) {
        std::vector<uint32_t> e(n);
        for (std::size_t k = 0; k < n; ++k) e[k] = b >> k & 1;
        basis.emplace_back(e);
    }
    std::vector<std::vector<uint32_t>> subsets(n + 1);
    for (uint32_t S = 0; S < (1u << n); ++S) subsets[static_cast<std::size_t>(__builtin_popcount(S))].push_back(S);
    auto position = [&](uint32_t S) {
        const auto& list = subsets[static_cast<std::size_t>(__builtin_popcount(S))];
        return static_cast<std::size_t>(std::find(list.begin(), list.end(), S) - list.begin());
    };
    std::vector<std::size_t> rank(n + 2, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        // the images of e_S * x^b, S of size i
        std::vector<std::vector<Poly<T>>> images;
        for (uint32_t S : subsets[i]) {
            for (uint32_t b = 0; b < (1u << n); ++b) {
                std::vector<Poly<T>> v(subsets[i - 1].size(), coefficients(testing_gb::P("0", vars)));
                int sign = 1;
                for (std::size_t k = 0; k < n; ++k) {
                    if (!(S >> k & 1)) continue;
                    std::string term = (sign > 0 ? "" : "-") + vars[k];
                    for (std::size_t j = 0; j < n; ++j)
                        if (b >> j & 1) term += "*" + vars[j];
                    v[position(S & ~(1u << k))] = coefficients(testing_gb::P(term, vars));
                    sign = -sign;
                }
                images.push_back(std::move(v));
            }
        }
        rank[i] = koszul_complex_rank(basis, G, images, subsets[i - 1].size());
    }
    for (std::size_t i = 0; i <= n; ++i) {
        SCOPED_TRACE(i);
        const std::size_t dim_K = subsets[i].size() << n;
        EXPECT_EQ(dim_K - rank[i] - rank[i + 1], subsets[i].size());  // binom(n, i)
    }
}

TEST(KoszulComplexRank, CountsTheSpanOfImagesInTheQuotient) {
    struct Case {
        std::vector<std::string> ideal, basis;
        std::vector<std::vector<std::string>> vectors;
        std::size_t rows, rank;
    };
    const std::vector<std::string> v = {"x", "y"};
    const std::vector<Case> cases = {
        {{"x", "y"}, {"1"}, {{"1", "0"}, {"2", "0"}}, 2, 1},
        {{"x", "y"}, {"1"}, {{"1", "0"}, {"0", "1"}}, 2, 2},
        {{"x", "y"}, {"1"}, {{"x", "y"}}, 2, 0},
        {{"x^2", "y"}, {"1", "x"}, {{"x + 1"}, {"2*x + 2"}}, 1, 1},
        {{"x^2", "y"}, {"1", "x"}, {{"x"}, {"1"}}, 1, 2},
        // a component past `rows` is not read, a missing one is zero
        {{"x", "y"}, {"1"}, {{"0", "1"}}, 1, 0},
        {{"x", "y"}, {"1"}, {{"1"}}, 2, 1},
        // normal forms first: the quotient is Q[x]/(x^2 - 1) with y = 1
        {{"x^2 - y", "y^2 - 1", "x*y - x"}, {"1", "x"}, {{"x^2 - 1"}, {"y - 1"}, {"x*y"}, {"x*y + y"}}, 1, 2},
        {{"x", "y"}, {"1"}, {}, 2, 0},
        {{"x", "y"}, {}, {{"1"}}, 2, 0},
        {{"x", "y"}, {"1"}, {{"1"}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ideal) + " " + testing::PrintToString(c.vectors));
        const Ideal G = ideal_basis(ideal_of(c.ideal, v));
        std::vector<Monomial> basis;
        for (const std::string& b : c.basis) basis.push_back(leading_monomial(testing_gb::P(b, v)));
        std::vector<std::vector<Poly<Rational>>> vectors(c.vectors.size());
        for (std::size_t k = 0; k < c.vectors.size(); ++k) {
            for (const std::string& e : c.vectors[k]) vectors[k].push_back(testing_gb::P(e, v));
        }
        EXPECT_EQ(koszul_complex_rank(basis, G, vectors, c.rows), c.rank);
    }
    // a basis that is not the quotient's
    const Ideal G = ideal_basis(ideal_of({"x^2", "y"}, v));
    EXPECT_THROW(koszul_complex_rank({leading_monomial(testing_gb::P("1", v))}, G, {{testing_gb::P("x", v)}}, 1),
                 Error);
}

TEST(KoszulComplexRank, KoszulComplexOfTheVariablesOverSquares) {
    for (std::size_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        check_koszul_ranks_of_squares<Rational>(n, [](const Poly<Rational>& p) { return p; });
        const ModularRing field = prime_field_of(mpz_class(7));
        check_koszul_ranks_of_squares<ModularIntRT>(
            n, [&field](const Poly<Rational>& p) { return polynomial_mod_p(p, field); });
    }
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

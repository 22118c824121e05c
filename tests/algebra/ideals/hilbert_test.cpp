// Hilbert series, function, dimension and degree: every value against a
// count of standard monomials, and the known degrees of classic ideals.
#include <gtest/gtest.h>

#include <functional>

#include "algebra/ideals/dimension.h"
#include "algebra/ideals/hilbert.h"
#include "poly/poly_arith.h"
#include "tests/algebra/ideals/ideal_test_util.h"

namespace tovalix {
namespace {

using testing_gb::show;
using testing_ideals::ideal_of;

// The monomials of degree k in n variables that no leading monomial divides.
uint64_t standard_monomials_of_degree(const Ideal& G, std::size_t n, uint32_t k) {
    std::vector<Monomial> leads;
    for (const auto& g : G) leads.push_back(leading_monomial(g));
    std::vector<uint32_t> e(n, 0);
    uint64_t count = 0;
    std::function<void(std::size_t, uint32_t)> walk = [&](std::size_t i, uint32_t left) {
        if (i + 1 == n) {
            e[i] = left;
            bool standard = true;
            for (const Monomial& m : leads) {
                bool divides = true;
                for (std::size_t j = 0; j < n; ++j) divides = divides && m.exponent_or_zero(j) <= e[j];
                if (divides) standard = false;
            }
            count += standard;
            return;
        }
        for (uint32_t a = 0; a <= left; ++a) {
            e[i] = a;
            walk(i + 1, left - a);
        }
    };
    walk(0, k);
    return count;
}

TEST(IdealHilbert, ValuesAreStandardMonomialCounts) {
    const std::vector<std::string> v = {"a", "b", "c", "d", "e", "f"};
    const std::vector<std::vector<std::string>> cases = {
        {"a*b", "a*c"},
        {"a^2 - b^2", "a*b"},
        {"a - b^2"},
        {"a*b - c*d", "a^3 - e^2*f", "b*c*d - f^3"},
        // six variables and degrees past fifteen: no estimate anywhere
        {"a*b", "a*c", "d^5 - e*f^4", "b^7"},
        {"a^2 + b^2 + c^2 - 1", "a*b*c - d", "e^3 - f"},
    };
    for (const auto& gens : cases) {
        const Ideal G = ideal_basis(ideal_of(gens, v));
        SCOPED_TRACE(show(G));
        const std::vector<uint64_t> h = hilbert_series_coefficients(G, 6, 24);
        for (uint32_t k = 0; k <= 24; ++k) EXPECT_EQ(h[k], standard_monomials_of_degree(G, 6, k)) << "degree " << k;
    }
}

TEST(IdealHilbert, KnownSeriesAndDegrees) {
    struct Case {
        std::vector<std::string> I;
        std::vector<std::string> vars;
        std::vector<int64_t> numerator;
        long dimension;
        uint64_t degree;
    };
    const std::vector<Case> cases = {
        {{"x*y", "x*z"}, {"x", "y", "z"}, {1, 0, -2, 1}, 2, 1},
        // the raw generators' leading terms would give [1, 0, -2, 1]
        {{"x^2 - y^2", "x*y"}, {"x", "y"}, {1, 0, -2, 0, 1}, 0, 4},
        // under lex the leading term x would give degree 1
        {{"x - y^2"}, {"x", "y"}, {1, 0, -1}, 1, 2},
        {{"x", "y"}, {"x", "y"}, {1, -2, 1}, 0, 1},
        {{"x", "x"}, {"x"}, {1, -1}, 0, 1},
        {{}, {"x", "y", "z"}, {1}, 3, 1},
        {{"x*z - y^2", "y*w - z^2", "x*w - y*z"}, {"x", "y", "z", "w"}, {1, 0, -3, 2}, 2, 3},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.I, c.vars);
        SCOPED_TRACE(show(I));
        const RationalHilbertSeries s = hilbert_series_rational(I, c.vars.size());
        EXPECT_EQ(s.numerator, c.numerator);
        EXPECT_EQ(s.denominator_exponent, c.vars.size());
        std::vector<mpz_class> num(s.numerator.begin(), s.numerator.end());
        const HilbertInvariants inv = hilbert_invariants(num, c.vars.size());
        EXPECT_EQ(inv.dimension, c.dimension);
        EXPECT_EQ(ideal_degree(I, c.vars.size()), c.degree);
        if (!c.I.empty()) {
            EXPECT_EQ(inv.dimension, long(ideal_dimension(ideal_basis(I), c.vars.size())));
        }
    }
    // the unit ideal: no points, numerator 0
    EXPECT_EQ(hilbert_series_rational(ideal_of({"1"}, {"x"}), 1).numerator, std::vector<int64_t>{0});
    EXPECT_EQ(ideal_degree(ideal_of({"1"}, {"x"}), 1), 0u);
}

TEST(IdealHilbert, CyclicFiveHasDegreeSeventy) {
    std::vector<std::string> vars;
    const auto eqs = testing_gb::cyclic(5, vars);
    const Ideal I = ideal_of(eqs, vars);
    EXPECT_EQ(ideal_degree(I, 5), 70u);
    EXPECT_TRUE(is_zero_dimensional(ideal_basis(I)));
}

}  // namespace
}  // namespace tovalix

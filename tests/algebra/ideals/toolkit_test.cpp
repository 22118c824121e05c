// The ideal toolkit checked by its laws: quotients and saturations against
// the defining inclusions, intersections between the product and each ideal,
// radical membership, elimination and dimension on known cases.
#include <gtest/gtest.h>

#include "algebra/ideals/dimension.h"
#include "algebra/ideals/elimination.h"
#include "algebra/ideals/quotient.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "base/error.h"
#include "tests/algebra/ideals/ideal_test_util.h"

namespace tovalix {
namespace {

using testing_gb::P;
using testing_gb::show;
using testing_ideals::contained;
using testing_ideals::ideal_of;

struct ColonCase {
    std::vector<std::string> ideal;
    std::string f;
    std::vector<std::string> quotient;    // a basis of I : f
    std::vector<std::string> saturation;  // a basis of I : f^oo
};

// f·(I : f) ⊆ I ⊆ I : f; (I : f^oo) : f = I : f^oo; and the known answers.
TEST(IdealToolkit, QuotientAndSaturationLaws) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const std::vector<ColonCase> cases = {
        {{"x*y"}, "x", {"y"}, {"y"}},
        {{"x^2*y"}, "x", {"x*y"}, {"y"}},
        // a long chain: twenty quotient rounds would stop at x^5*y
        {{"x^25*y"}, "x", {"x^24*y"}, {"y"}},
        {{"x^2", "x*y"}, "x", {"x", "y"}, {"1"}},
        {{"x*z - y^2", "x^3 - y*z"}, "x", {"x*z - y^2", "x^3 - y*z", "x^2*y - z^2"},
         {"x*z - y^2", "x^2*y - z^2", "x^3 - y*z"}},
        {{"x^2 - 1", "y*(x - 1)"}, "x + 1", {"x - 1"}, {"x - 1"}},
        {{"x*y", "x*z"}, "y - z", {"x"}, {"x"}},
        // a constant divides nothing away
        {{"x^2*y"}, "3", {"x^2*y"}, {"x^2*y"}},
    };
    for (const ColonCase& c : cases) {
        SCOPED_TRACE(show(ideal_of(c.ideal, v)) + " by " + c.f);
        const Ideal I = ideal_of(c.ideal, v);
        const Poly<Rational> f = P(c.f, v, DegRevLex);
        const Ideal Q = ideal_quotient(I, f);
        Ideal fQ;
        for (const auto& q : Q) fQ.push_back(change_variables(f, q.variables) * q);
        EXPECT_TRUE(contained(fQ, I)) << show(Q);
        EXPECT_TRUE(contained(I, Q)) << show(Q);
        EXPECT_TRUE(ideals_equal(Q, ideal_of(c.quotient, v))) << show(Q);
        const Ideal S = ideal_saturation(I, f);
        EXPECT_TRUE(ideals_equal(ideal_quotient(S, f), S)) << show(S);
        EXPECT_TRUE(contained(Q, S)) << show(S);
        EXPECT_TRUE(ideals_equal(S, ideal_of(c.saturation, v))) << show(S);
    }
}

// I : 0 is the whole ring, not I; 0 : f is the zero ideal.
TEST(IdealToolkit, ColonByZeroIsTheUnitIdeal) {
    const std::vector<std::string> v = {"x", "y"};
    const Ideal I = ideal_of({"x^2*y"}, v);
    const Poly<Rational> zero = P("0", v, DegRevLex);
    EXPECT_TRUE(contains_unit(ideal_quotient(I, zero)));
    EXPECT_TRUE(contains_unit(ideal_saturation(I, zero)));
    EXPECT_TRUE(contains_unit(ideal_quotient_by_ideal(I, {})));
    EXPECT_TRUE(ideal_quotient({}, P("x", v, DegRevLex)).empty());
}

// I·J ⊆ I ∩ J ⊆ I, J, with known intersections; a user's t stays the user's.
TEST(IdealToolkit, IntersectionLaws) {
    const std::vector<std::string> v = {"x", "y", "t"};
    struct Case {
        std::vector<std::string> I, J, meet;
    };
    const std::vector<Case> cases = {
        {{"x"}, {"y"}, {"x*y"}},
        {{"x^2"}, {"x^3"}, {"x^3"}},
        {{"x"}, {"x - 1"}, {"x^2 - x"}},
        {{"1"}, {"y"}, {"y"}},
        {{"t - x"}, {"t + x"}, {"t^2 - x^2"}},
        {{"x", "y"}, {"x - 1", "y - 1"}, {"x*y - x", "x*y - y", "x^2 - x", "y^2 - y"}},
        {{"x^2", "x*y"}, {"y"}, {"x*y"}},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.I, v), J = ideal_of(c.J, v);
        SCOPED_TRACE(show(I) + " meets " + show(J));
        const Ideal M = ideal_intersection(I, J);
        EXPECT_TRUE(contained(ideal_product(I, J), M)) << show(M);
        EXPECT_TRUE(contained(M, I)) << show(M);
        EXPECT_TRUE(contained(M, J)) << show(M);
        EXPECT_TRUE(ideals_equal(M, ideal_of(c.meet, v))) << show(M);
        for (const auto& g : M) EXPECT_EQ(g.variables, v) << "the auxiliary variable leaked";
    }
    // the zero ideal meets everything in the zero ideal
    EXPECT_TRUE(ideal_intersection({}, ideal_of({"x"}, v)).empty());
}

TEST(IdealToolkit, RadicalMembership) {
    const std::vector<std::string> v = {"x", "y"};
    struct Case {
        std::string f;
        std::vector<std::string> I;
        bool member;
    };
    const std::vector<Case> cases = {
        {"x", {"x^2"}, true},          {"x", {"x*y"}, false},
        {"x + y", {"x^2", "y^2"}, true}, {"1", {"x"}, false},
        {"x*y + 7", {"1"}, true},      {"0", {}, true},
        {"x", {}, false},              {"x*y", {"x^2", "y^3 - x"}, true},
        {"x - y", {"x^3 - y^3", "x^2 + x*y + y^2"}, false},
        // joined by name, not by position: y in (y) whatever the lists
        {"y", {"y"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f + " in rad " + show(ideal_of(c.I, v)));
        EXPECT_EQ(radical_membership(P(c.f, v, DegRevLex), ideal_of(c.I, v)), c.member);
    }
    EXPECT_TRUE(radical_membership(P("y", {"y"}, DegRevLex), ideal_of({"y^3"}, {"x", "y"})));
}

TEST(IdealToolkit, Elimination) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const Ideal E = eliminate_variables(ideal_of({"x - y", "y^2"}, v), {"x"});
    EXPECT_TRUE(ideals_equal(E, ideal_of({"y^2"}, v))) << show(E);
    // the twisted cubic's projection to (y, z): z^2 ... y^3 = z^2 for (t, t^2, t^3)
    const Ideal C = eliminate_variables(ideal_of({"y - x^2", "z - x^3"}, v), {"x"});
    EXPECT_TRUE(ideals_equal(C, ideal_of({"y^3 - z^2"}, v))) << show(C);
    for (const auto& g : C) EXPECT_EQ(degree_in(g, 0), 0u);
}

TEST(IdealToolkit, DimensionByIndependentSets) {
    struct Case {
        std::vector<std::string> I;
        std::size_t nvars;
        uint32_t dimension;
        bool zero_dimensional;
    };
    const std::vector<std::string> v = {"x", "y", "z"};
    const std::vector<Case> cases = {
        {{"x*y"}, 3, 2, false},       {{"x", "y", "z^2"}, 3, 0, true},        {{"x"}, 3, 2, false},
        {{"x^2 - 1", "y^3", "z"}, 3, 0, true}, {{"x*y", "x*z", "y*z"}, 3, 1, false},
        {{}, 3, 3, false},
    };
    for (const Case& c : cases) {
        const Ideal G = ideal_basis(ideal_of(c.I, v));
        SCOPED_TRACE(show(G));
        EXPECT_EQ(ideal_dimension(G, c.nvars), c.dimension);
        EXPECT_EQ(is_zero_dimensional(G), c.zero_dimensional);
    }
    EXPECT_FALSE(is_zero_dimensional(ideal_basis(ideal_of({"1"}, v))));
    EXPECT_THROW(ideal_dimension(ideal_basis(ideal_of({"1"}, v)), 3), Error);

    // beyond twelve variables: x0*x1, x2*x3, ..., x14*x15 cut out sixteen
    // variables to dimension 8, an independent set takes one of each pair
    std::vector<std::string> w;
    std::vector<std::string> gens;
    for (int i = 0; i < 16; ++i) w.push_back("x" + std::to_string(i));
    for (int i = 0; i < 16; i += 2) gens.push_back(w[i] + "*" + w[i + 1]);
    const Ideal G = ideal_basis(ideal_of(gens, w));
    const std::vector<std::size_t> U = maximal_independent_set(G, 16);
    EXPECT_EQ(U.size(), 8u);
    for (int i = 0; i < 16; i += 2) {
        const bool has_i = std::find(U.begin(), U.end(), std::size_t(i)) != U.end();
        const bool has_j = std::find(U.begin(), U.end(), std::size_t(i + 1)) != U.end();
        EXPECT_NE(has_i, has_j);
    }
}

// The value of a polynomial in one variable at a.
mpq_class value_at(const Poly<Rational>& p, const mpq_class& a) {
    mpq_class sum = 0;
    for (const auto& t : p.terms) {
        mpq_class power = 1;
        for (uint32_t e = 0; e < t.monomial.exponent_or_zero(0); ++e) power *= a;
        sum += mpq_class(t.coefficient.numerator(), t.coefficient.denominator()) * power;
    }
    return sum;
}

// p(t) with t := the variable at index 0 of vars.
Poly<Rational> at_first_variable(const Poly<Rational>& p, const std::vector<std::string>& vars) {
    Poly<Rational> q(Rational(0), vars);
    for (const auto& t : p.terms) {
        Monomial m = Monomial::zeros(vars.size());
        m.set_exponent(0, t.monomial.exponent_or_zero(0));
        q.add_term(std::move(m), Rational(t.coefficient));
    }
    q.order_kind = DegRevLex;
    return q;
}

// The shape form of the ideal of finitely many rational points: the
// eliminant vanishes at each point's first coordinate, the coordinates give
// the others there, and the form generates the ideal again; points that
// share a first coordinate have no shape form in these coordinates.
TEST(IdealToolkit, ShapeFormOfPoints) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const std::vector<std::vector<std::vector<long>>> cases = {
        {{1, 2, 3}},
        {{1, 2, 0}, {-1, 0, 5}},
        {{0, 0, 0}, {1, 1, 1}, {2, 4, 8}, {-3, 9, -27}},
        {{1, 7, -2}, {2, 7, -2}, {3, -7, 2}, {5, 0, 0}, {-4, 1, 1}},
        // a repeated first coordinate
        {{0, 0, 0}, {0, 1, 0}},
        {{1, 2, 3}, {2, 2, 3}, {1, 5, 3}},
    };
    for (const auto& points : cases) {
        std::vector<Ideal> maximal;
        bool separated = true;
        for (std::size_t i = 0; i < points.size(); ++i) {
            Ideal m;
            for (std::size_t k = 0; k < v.size(); ++k)
                m.push_back(P(v[k] + " - (" + std::to_string(points[i][k]) + ")", v, DegRevLex));
            maximal.push_back(m);
            for (std::size_t j = 0; j < i; ++j) separated = separated && points[j][0] != points[i][0];
        }
        const Ideal I = ideal_intersection_all(maximal);
        SCOPED_TRACE(show(I));
        const ShapeForm S = zero_dimensional_shape_form(I, v.size());
        ASSERT_EQ(S.found, separated);
        if (!separated) continue;
        ASSERT_EQ(S.coordinates.size(), v.size() + 1);
        EXPECT_EQ(total_degree(S.eliminant), points.size());
        for (const auto& p : points) {
            const mpq_class a = p[0];
            EXPECT_EQ(value_at(S.eliminant, a), 0);
            EXPECT_EQ(value_at(S.coordinates[1], a), a);
            for (std::size_t k = 0; k < v.size(); ++k)
                EXPECT_EQ(value_at(S.coordinates[k + 1], a) / value_at(S.unit, a), p[k]) << k;
        }
        Ideal form = {at_first_variable(S.eliminant, v)};
        for (std::size_t k = 1; k < v.size(); ++k)
            form.push_back(Poly<Rational>(k, v) - at_first_variable(S.coordinates[k + 1], v));
        EXPECT_TRUE(ideals_equal(form, I)) << show(form);
    }
}

TEST(IdealToolkit, ShapeFormNeedsAZeroDimensionalIdealInShapePosition) {
    const std::vector<std::string> v = {"x", "y"};
    // a double point along the line y = x: curvilinear, so in shape position
    const ShapeForm S = zero_dimensional_shape_form(ideal_of({"x^2", "y - x"}, v), 2);
    ASSERT_TRUE(S.found);
    EXPECT_TRUE((S.eliminant - P("t^2", {"t"})).is_zero()) << S.eliminant.to_string();
    EXPECT_TRUE((S.coordinates[2] - P("t", {"t"})).is_zero()) << S.coordinates[2].to_string();
    for (const auto& gens : std::vector<std::vector<std::string>>{{"x^2", "x*y", "y^2"}, {"x*y"}, {"1"}, {}}) {
        SCOPED_TRACE(testing::PrintToString(gens));
        const ShapeForm F = zero_dimensional_shape_form(ideal_of(gens, v), 2);
        EXPECT_FALSE(F.found);
        EXPECT_TRUE(F.eliminant.is_zero());
        EXPECT_TRUE(F.coordinates.empty());
    }
    // a variable more than the generators have is free
    EXPECT_FALSE(zero_dimensional_shape_form(ideal_of({"x^2 - 1", "y"}, v), 3).found);
    EXPECT_THROW(zero_dimensional_shape_form(ideal_of({"x^2 - 1", "y"}, v), 1), Error);
}

}  // namespace
}  // namespace tovalix

// Groebner bases over number fields (Q(sqrt 2), Q(cbrt 2)).  Over K = Q(a),
// a a root of the irreducible m, K[x]/I is Q[x, a]/(I + (m)), and the reduced
// basis over K together with m is the reduced basis over Q of I + (m) in lex
// with a last: Buchberger's algorithm over Q checks each answer.
#include <gtest/gtest.h>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/gb_number_field.h"
#include "algebra/groebner/reduction.h"
#include "base/error.h"
#include "groebner_test_util.h"

namespace tovalix {
namespace {

using testing_gb::P;
using testing_gb::Ps;
using testing_gb::show;


TEST(GroebnerNumberField, AgreesWithTheBasisOverQOfTheExtendedIdeal) {
    struct Case {
        const char* name;
        const char* minimal;
        std::vector<std::string> gens;
    };
    const std::vector<std::string> vars = {"x", "y", "a"};
    const std::vector<Case> cases = {
        {"x^2 - 2 splits but stays principal", "a^2 - 2", {"x^2 - 2"}},
        {"an inverse of a", "a^2 - 2", {"a*x - 1", "y - x^2"}},
        {"two conics over Q(sqrt 2)", "a^2 - 2", {"x^2 + a*y", "x*y - 1"}},
        {"no common point: the unit ideal", "a^2 - 2", {"x - a", "x^2 - 3"}},
        {"a line through a root", "a^2 - 2", {"x^2 - 2*y^2", "x - a*y + 1"}},
        {"cube root of 2", "a^3 - 2", {"a*x^2 - y", "x*y - a^2", "y^3 - 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Poly<Rational> m = P(c.minimal, vars);
        const auto gens = Ps(c.gens, vars);
        std::vector<Poly<Rational>> over_k = groebner_basis_number_field(gens, m, "a");
        const bool unit = over_k.size() == 1 && over_k[0].terms.size() == 1 && over_k[0].terms[0].monomial.total_degree() == 0;
        if (!unit) over_k.push_back(m);  // in the unit ideal m is redundant
        std::vector<Poly<Rational>> extended = gens;
        extended.push_back(m);
        const auto over_q = buchberger<Rational>(extended);
        ASSERT_TRUE(over_q.complete);
        EXPECT_EQ(show(over_k), show(over_q.basis));
    }
}

// A polynomial over {x, y, a} as one over K = Q(a) in x, y.
Poly<NumberFieldElement> over_field(const Poly<Rational>& p, const NumberFieldPtr& K) {
    Poly<NumberFieldElement> r;
    r.variables = {"x", "y"};
    r.ring = K;
    for (const auto& t : p.terms) {
        Monomial m = Monomial::zeros(2);
        m.set_exponent(0, t.monomial.exponent_or_zero(0));
        m.set_exponent(1, t.monomial.exponent_or_zero(1));
        std::vector<Rational> c(t.monomial.exponent_or_zero(2) + 1);
        c.back() = t.coefficient;
        r.add_term(std::move(m), NumberFieldElement(std::move(c), K));
    }
    return r;
}

TEST(GroebnerNumberField, ElementsOfKAsCoefficientsGiveTheSameBasis) {
    const std::vector<std::string> vars = {"x", "y", "a"};
    struct Case {
        const char* minimal;
        std::vector<std::string> gens;
    };
    for (const Case& c : std::vector<Case>{{"a^2 - 2", {"x^2 + a*y", "x*y - 1"}},
                                           {"a^2 - 2", {"x^2 - 2*y^2", "x - a*y + 1"}},
                                           {"a^3 - 2", {"a*x^2 - y", "x*y - a^2", "y^3 - 4"}}}) {
        SCOPED_TRACE(c.minimal);
        const Poly<Rational> m = P(c.minimal, vars);
        Poly<Rational> in_a;
        in_a.variables = {"a"};
        for (const auto& t : m.terms) in_a.add_term(Monomial(std::vector<uint32_t>{t.monomial.exponent_or_zero(2)}), Rational(t.coefficient));
        const NumberFieldPtr K = make_number_field(in_a);
        std::vector<Poly<NumberFieldElement>> gens;
        for (const auto& g : Ps(c.gens, vars)) gens.push_back(over_field(g, K));
        const auto basis = groebner_basis_number_field(gens);
        std::vector<Poly<NumberFieldElement>> expected;
        for (const auto& g : groebner_basis_number_field(Ps(c.gens, vars), m, "a")) expected.push_back(over_field(g, K));
        EXPECT_EQ(show(basis), show(expected));
    }
    // coefficients of two fields in one call are refused
    const NumberFieldPtr K = make_number_field(testing_gb::P("a^2 - 2", {"a"}));
    const NumberFieldPtr L = make_number_field(testing_gb::P("a^2 - 3", {"a"}));
    EXPECT_THROW(groebner_basis_number_field({over_field(P("x - a", vars), K), over_field(P("y - a", vars), L)}), Error);
}

// The reduction twins over K follow their rational counterparts: the basis
// from buchberger<NumberFieldElement> passes the pair check, its S-polynomials
// reduce to zero, members reduce to zero and non-members do not, a reduction
// step subtracts a multiple of a divisor, and interreduction drops a
// redundant element.
TEST(GroebnerNumberField, ReductionTwinsOverK) {
    const std::vector<std::string> vars = {"x", "y", "a"};
    const NumberFieldPtr K = make_number_field(testing_gb::P("a^2 - 2", {"a"}));
    std::vector<Poly<NumberFieldElement>> gens;
    for (const auto& g : Ps({"x^2 + a*y", "x*y - 1"}, vars)) gens.push_back(over_field(g, K));
    EXPECT_FALSE(is_groebner_basis(gens));

    const auto run = buchberger<NumberFieldElement>(gens);
    ASSERT_TRUE(run.complete) << run.message;
    const auto& G = run.basis;
    EXPECT_EQ(show(G), show(groebner_basis_number_field(gens)));
    EXPECT_TRUE(is_groebner_basis(G));
    for (std::size_t i = 0; i < G.size(); ++i) {
        for (std::size_t j = i + 1; j < G.size(); ++j) {
            EXPECT_TRUE(normal_form(s_polynomial(G[i], G[j]), G).is_zero()) << i << ", " << j;
            EXPECT_TRUE(reduce_to_normal_form(s_polynomial(G[i], G[j]), G).is_zero()) << i << ", " << j;
        }
    }

    // x*y*g1 + a*x^2*g2 lies in the ideal; g1 + 1 does not (the ideal is proper)
    const Poly<NumberFieldElement> member =
        over_field(P("x*y*(x^2 + a*y) + a*x^2*(x*y - 1)", vars), K);
    EXPECT_TRUE(ideal_membership(member, G));
    EXPECT_FALSE(ideal_membership(over_field(P("x^2 + a*y + 1", vars), K), G));

    // one step removes a term by a multiple of a divisor, so f - step(f) is a member
    const Poly<NumberFieldElement> f = over_field(P("x^3*y + a*x + 3", vars), K);
    const ReductionStep<NumberFieldElement> step = reduce_step(f, G, UINT64_MAX);
    ASSERT_TRUE(step.reduced);
    EXPECT_TRUE(ideal_membership(f - step.poly, G));

    // a redundant element (a combination with coefficients in K) is dropped
    std::vector<Poly<NumberFieldElement>> padded = G;
    padded.push_back(over_field(P("a*(x^2 + a*y) + 3*(x*y - 1)", vars), K));
    EXPECT_EQ(show(interreduce(padded)), show(G));
}

TEST(GroebnerNumberField, Faults) {
    const std::vector<std::string> vars = {"x", "a"};
    // a^2 - 1 = (a - 1)(a + 1) is no field: a - 1 has no inverse
    EXPECT_THROW(groebner_basis_number_field(Ps({"(a - 1)*x + 1", "(a + 1)*x"}, vars), P("a^2 - 1", vars), "a"), Error);
    EXPECT_THROW(groebner_basis_number_field(Ps({"x"}, {"x"}), P("a^2 - 2", vars), "a"), Error);
    const auto z = groebner_basis_number_field({}, P("a^2 - 2", vars), "a");
    ASSERT_EQ(z.size(), 1u);
    EXPECT_TRUE(z[0].is_zero());
}

}  // namespace
}  // namespace tovalix

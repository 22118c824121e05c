// Factoring over number fields: factor counts and degrees equal PARI/GP's
// nffactor, the factors multiply back to P, and the norm of each factor is a
// power of one irreducible polynomial over Q.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/error.h"
#include "field_test_util.h"
#include "numberfield/factor_over_number_field.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "poly/resultant.h"

namespace tovalix {
namespace {

using testing_nf::upoly;

// N(g) = res_t(g(x, t), f(t)).
Poly<Rational> norm_of(const Poly<NumberFieldElement>& g, const NumberField& K) {
    // Each field coefficient's coordinate c_i on the i-th power of the generator becomes c_i·t^i,
    // keeping its x-degree. The resultant over t then removes t, leaving the norm as a polynomial
    // in x.
    Poly<Rational> B;
    B.variables = {"x", "t"};
    for (const auto& term : g.terms) {
        const auto& c = term.coefficient.coefficients();
        for (std::size_t i = 0; i < c.size(); ++i) {
            Monomial m = Monomial::zeros(2);
            // exponent_or_zero gives 0 for the constant term.
            m.set_exponent(0, term.monomial.exponent_or_zero(0));
            m.set_exponent(1, static_cast<uint32_t>(i));
            B.add_term(std::move(m), Rational(c[i]));
        }
    }
    return resultant_sylvester(B, K.defining_polynomial("t"), "t");
}

TEST(FactorOverNumberField, AgreesWithThePeerAndMultipliesBack) {
    struct Case {
        const char* name;
        std::vector<Rational> field;
        std::vector<Rational> P;
        std::vector<uint32_t> degrees;  // nffactor's, sorted, with multiplicity
    };
    const std::vector<Case> cases = {
        {"x^3 - 2 over Q(cbrt 2)", {-2, 0, 0, 1}, {-2, 0, 0, 1}, {1, 2}},
        {"x^2 + 1 over Q(i)", {1, 0, 1}, {1, 0, 1}, {1, 1}},
        {"x^4 - 4 over Q(sqrt 2)", {-2, 0, 1}, {-4, 0, 0, 0, 1}, {1, 1, 2}},
        {"x^2 - 3 over Q(sqrt 2)", {-2, 0, 1}, {-3, 0, 1}, {2}},
        {"x^4 + 1 over Q(zeta 8)", {1, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 1}},
        {"x^6 - 1 over Q(zeta 3)", {1, 1, 1}, {-1, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1}},
        {"x^6 - 4 over Q(cbrt 2)", {-2, 0, 0, 1}, {-4, 0, 0, 0, 0, 0, 1}, {1, 1, 2, 2}},
        {"x^4 - 10x^2 + 1 over its own field", {1, 0, -10, 0, 1}, {1, 0, -10, 0, 1}, {1, 1, 1, 1}},
        {"x^4 - x^2 - 1 over Q(sqrt 5)", {-5, 0, 1}, {-1, 0, -1, 0, 1}, {2, 2}},
        {"Dedekind's cubic over its field", {8, -2, 1, 1}, {8, -2, 1, 1}, {1, 2}},
        {"a repeated factor over Q(sqrt -3)", {3, 0, 1}, {1, -1, 0, -1, 1}, {1, 1, 1, 1}},
        {"x^5 - 1 over Q(zeta 5)", {1, 1, 1, 1, 1}, {-1, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NumberFieldPtr K = make_number_field(upoly(c.field));
        const Poly<NumberFieldElement> P = poly_over_field(upoly(c.P), K);
        // Returns (factor, multiplicity) pairs.
        const auto factors = factor_over_number_field_with_multiplicities(P);
        std::vector<uint32_t> degrees;
        Poly<NumberFieldElement> product = poly_over_field(upoly({1}), K);
        for (const auto& [g, e] : factors) {
            // Each factor is counted e times, so degrees match nffactor's list with multiplicity.
            // For example, x^4 − x³ − x + 1 = (x − 1)²(x² + x + 1) gives 1, 1, 1, 1 once Q(√−3)
            // splits the quadratic.
            for (int k = 0; k < e; ++k) {
                degrees.push_back(total_degree(g));
                product = product * g;
            }
            // the norm of an irreducible factor is a power of one irreducible over Q
            std::vector<Poly<Rational>> irreducible;
            // Constant factors are skipped and repeats collapse, so a norm h^k still counts as one
            // irreducible.
            for (const auto& h : factor_univariate(norm_of(g, *K))) {
                if (total_degree(h) > 0 && std::find(irreducible.begin(), irreducible.end(), h) == irreducible.end()) {
                    irreducible.push_back(h);
                }
            }
            EXPECT_EQ(irreducible.size(), 1u) << g.to_string();
        }
        std::sort(degrees.begin(), degrees.end());
        EXPECT_EQ(degrees, c.degrees);
        // Every P in the table is monic, so the product is compared with no scalar adjustment.
        EXPECT_EQ(product, P);
    }
}

TEST(FactorOverNumberField, ShiftsAndGcds) {
    // K = Q(i); a has coordinates (0, 1), the generator i.
    const NumberFieldPtr K = make_number_field(upoly({1, 0, 1}));
    const NumberFieldElement a(FieldCoordinates{0, 1}, K);
    const Poly<NumberFieldElement> x3 = poly_over_field(upoly({0, 0, 0, 1}), K);
    // (x + a)^3 = x^3 + 3a x^2 - 3x - a
    const Poly<NumberFieldElement> shifted = taylor_shift(x3, a);
    // Builds the rational part x³ − 3x first, then adds the 3a·x² and −a terms as field
    // coefficients.
    Poly<NumberFieldElement> expected = poly_over_field(upoly({0, -3, 0, 1}), K);
    Monomial x2 = Monomial::zeros(1);
    x2.set_exponent(0, 2);
    expected.add_term(std::move(x2), NumberFieldElement(FieldCoordinates{0, 3}, K));
    expected.add_term(Monomial::zeros(1), NumberFieldElement(FieldCoordinates{0, -1}, K));
    EXPECT_EQ(shifted, expected);
    const Poly<NumberFieldElement> p = poly_over_field(upoly({1, 0, 1}), K);
    const Poly<NumberFieldElement> zero = poly_over_field(upoly({}), K);
    // gcd(p, 0) = p, and gcd(0, 0) is zero.
    EXPECT_EQ(univariate_gcd_euclidean(p, zero), p);
    EXPECT_TRUE(univariate_gcd_euclidean(zero, zero).is_zero());
    EXPECT_TRUE(factor_over_number_field(zero).empty());
    // A nonzero constant yields a single factor, the constant 1.
    const auto one = factor_over_number_field(poly_over_field(upoly({5}), K));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].terms.size() == 1 && one[0].terms[0].coefficient.is_one());
    // a reducible defining polynomial gives no field to factor over
    const NumberFieldPtr R = make_number_field(upoly({-1, 0, 1}));
    // make_number_field accepts x² − 1; the refusal comes only when factoring over it.
    EXPECT_THROW(factor_over_number_field(poly_over_field(upoly({1, 0, 1}), R)), Error);
}

}  // namespace
}  // namespace tovalix

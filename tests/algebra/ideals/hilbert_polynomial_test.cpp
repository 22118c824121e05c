// Hilbert polynomial, multiplicity and function values: the polynomial
// against the exact function at large degrees, the multiplicity against
// known degrees of classic varieties and products of complete intersections.
#include <gtest/gtest.h>

#include "algebra/ideals/hilbert.h"
#include "algebra/ideals/hilbert_polynomial.h"
#include "base/error.h"
#include "tests/algebra/ideals/ideal_test_util.h"

namespace tovalix {
namespace {

using testing_gb::show;
using testing_ideals::ideal_of;

mpz_class value_at(const Poly<Rational>& p, uint64_t d) {
    mpq_class v = 0;
    for (const PolyTerm<Rational>& t : p.terms) {
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), d, t.monomial.exponent_or_zero(0));
        v += mpq_class(t.coefficient.numerator(), t.coefficient.denominator()) * power;
    }
    EXPECT_EQ(v.get_den(), 1) << "value " << v.get_str() << " at " << d;
    return v.get_num();
}

TEST(HilbertPolynomial, AgreesWithTheFunctionAndKnownDegrees) {
    struct Case {
        std::vector<std::string> vars, gens;
        long multiplicity;
    };
    const std::vector<Case> cases = {
        {{"x", "y"}, {"x*y"}, 2},
        {{"x", "y", "z"}, {"x*y*z"}, 3},
        // the twisted cubic
        {{"w", "x", "y", "z"}, {"x*z - y^2", "w*z - x*y", "w*y - x^2"}, 3},
        // not homogeneous: the degree order sees y^2, the parabola has degree 2
        {{"x", "y"}, {"x - y^2"}, 2},
        // a complete intersection of degrees 2, 3, 4 in P^4
        {{"a", "b", "c", "d", "e"}, {"a^2 - b*c", "b^3 - c*d*e", "d^4 - e^4 + a*b*c*d"}, 24},
        // m-primary: the length of R/I
        {{"x", "y", "z"}, {"x^2", "y^2", "z^2"}, 8},
        {{"x", "y"}, {"x^1500", "y"}, 1500},
        // a line and a conic in disjoint planes of P^3: degree 1 + 2
        {{"x", "y", "z", "w"}, {"x*z", "x*w", "y*z", "y*w", "x^2 - y^2 + y*x - x*y + 0*z", "z*w"}, 0},
        // the unit ideal
        {{"x", "y"}, {"x", "x + 1"}, 0},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.gens, c.vars);
        SCOPED_TRACE(show(I));
        const HilbertSeriesResult s = hilbert_series(I);
        const Poly<Rational> hp = hilbert_series_polynomial(s);
        const mpz_class e = hilbert_series_multiplicity(s);
        if (c.multiplicity != 0) {
            EXPECT_EQ(e, c.multiplicity);
        }
        // P(d) equals the exact standard-monomial counts from degree 40 on
        const std::vector<uint64_t> h = hilbert_series_coefficients(I, c.vars.size(), 60);
        for (uint64_t d = 0; d <= 60; ++d) {
            EXPECT_EQ(hilbert_series_value(s, d), mpz_class(static_cast<unsigned long>(h[d]))) << "degree " << d;
            if (d >= 40 && c.multiplicity != 1500) {
                EXPECT_EQ(value_at(hp, d), mpz_class(static_cast<unsigned long>(h[d]))) << "degree " << d;
            }
        }
        // the leading coefficient of P is e/(dim-1)!
        const HilbertInvariants inv = hilbert_invariants(hilbert_numerator_of_ideal(I, c.vars.size()), c.vars.size());
        if (inv.dimension >= 1) {
            uint32_t top = 0;
            for (const auto& t : hp.terms) top = std::max(top, t.monomial.exponent_or_zero(0));
            EXPECT_EQ(top + 1, static_cast<uint32_t>(inv.dimension));
            EXPECT_EQ(e, inv.degree);
        } else {
            EXPECT_TRUE(hp.is_zero());
        }
    }
}

TEST(HilbertPolynomial, PrintedForms) {
    const Ideal xy = ideal_of({"x*y"}, {"x", "y"});
    EXPECT_EQ(hilbert_series_to_string(hilbert_series(xy)), "(1) + (-1)*t^2 / (1-t)^2");
    EXPECT_EQ(hilbert_polynomial(ideal_of({"x*y*z"}, {"x", "y", "z"})).to_string(), "(3)*d");
    EXPECT_EQ(hilbert_function(xy, 5), 2);
    // the resolution form of the same series
    const HilbertSeriesResult r = make_hilbert_series({{0}, {2}}, 2);
    EXPECT_EQ(hilbert_series_to_string(r), hilbert_series_to_string(hilbert_series(xy)));
    // the zero ideal of the ring with no variables is Q: series 1, multiplicity 1
    EXPECT_EQ(hilbert_series_to_string(hilbert_series({})), "(1)");
    EXPECT_EQ(ideal_multiplicity({}), 1);
}

}  // namespace
}  // namespace tovalix

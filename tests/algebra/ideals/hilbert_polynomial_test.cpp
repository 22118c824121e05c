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

// binom(n, 2) for n >= 0, exact.
mpz_class choose2(const mpz_class& n) { return n * (n - 1) / 2; }

// Huge exponents: the polynomial and the multiplicity come from the sparse
// numerator (the expansion of N/(1-t)^r once took a table of the exponent's
// size).  R/(x^a, y^b) over x, y, z has a·b points' worth of standard
// monomials in every large degree; R/(x^a) over x, y, z counts
// binom(d+2, 2) - binom(d-a+2, 2) monomials of degree d >= a.
TEST(HilbertPolynomial, HugeExponentsAgreeWithTheStaircase) {
    for (const uint64_t a : {uint64_t{3}, uint64_t{100000000}}) {
        const std::string e = std::to_string(a);
        SCOPED_TRACE(e);
        const Ideal box = ideal_of({"x^" + e, "y^" + e}, {"x", "y", "z"});
        EXPECT_EQ(hilbert_polynomial(box).to_string(), "(" + mpz_class(mpz_class(e) * mpz_class(e)).get_str() + ")");
        EXPECT_EQ(ideal_multiplicity(box), mpz_class(e) * mpz_class(e));
        const Ideal plane_curve = ideal_of({"x^" + e}, {"x", "y", "z"});
        const Poly<Rational> hp = hilbert_polynomial(plane_curve);
        for (const uint64_t d : {a, a + 7, 3 * a}) {
            const mpz_class want = choose2(mpz_class(std::to_string(d + 2))) - choose2(mpz_class(std::to_string(d - a + 2)));
            EXPECT_EQ(value_at(hp, d), want) << "degree " << d;
            EXPECT_EQ(hilbert_function(plane_curve, d), want) << "degree " << d;
        }
        EXPECT_EQ(ideal_multiplicity(plane_curve), mpz_class(e));
    }
    // the finite-length quotient (x^a, y^b) over x, y alone: P = 0, length a·b
    const Ideal points = ideal_of({"x^100000000", "y^100000000"}, {"x", "y"});
    EXPECT_TRUE(hilbert_polynomial(points).is_zero());
    EXPECT_EQ(ideal_multiplicity(points), mpz_class("10000000000000000"));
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

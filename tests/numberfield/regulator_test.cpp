// Regulators and Dedekind zeta residues of quadratic fields: PARI/GP's
// regulators (peer/real.txt of the number-theory tests) and the class number
// formula for every quadratic field with |d_K| <= 1000.
#include "numberfield/regulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "base/error.h"
#include "numbertheory/quadratic_forms.h"
#include "poly/poly_arith.h"

namespace tovalix {
namespace {

// x^2 - x + (1 - d)/4 or x^2 - d/4: a polynomial of the field of discriminant d.
Poly<Rational> quadratic_field_polynomial(long d) {
    Poly<Rational> f(Rational(0), {"x"});
    f.add_term(Monomial{2}, Rational(1));
    if (d % 4 == 0) {
        f.add_term(Monomial{0}, Rational(-d / 4));
    } else {
        f.add_term(Monomial{1}, Rational(-1));
        f.add_term(Monomial{0}, Rational((1 - d) / 4));
    }
    return f;
}

TEST(NumberFieldRegulator, RealQuadraticFieldsEqualPeerAndSatisfyTheClassNumberFormula) {
    std::ifstream in(std::string(TOVALIX_QUADRATIC_TABLES) + "/real.txt");
    ASSERT_TRUE(in) << "peer table real.txt not found";
    long d = 0;
    int h = 0;
    std::string regulator;
    int rows = 0;
    while (in >> d >> h >> regulator) {
        SCOPED_TRACE(d);
        const Poly<Rational> f = quadratic_field_polynomial(d);
        const double R = number_field_regulator(f, 128).to_double();
        EXPECT_NEAR(R, std::stod(regulator), 1e-13 * std::stod(regulator));
        // κ = 2^2 h R / (2 sqrt d)
        EXPECT_NEAR(dedekind_zeta_residue(f, 128).to_double(), 2.0 * h * R / std::sqrt(static_cast<double>(d)), 1e-13);
        ++rows;
    }
    EXPECT_GT(rows, 300);
}

TEST(DedekindZetaResidue, ImaginaryQuadraticFieldsSatisfyTheClassNumberFormula) {
    for (long d = -3; d >= -1000; --d) {
        if (!is_fundamental_discriminant(mpz_class(d))) continue;
        SCOPED_TRACE(d);
        const Poly<Rational> f = quadratic_field_polynomial(d);
        const double h = imaginary_class_number(mpz_class(d)).get_d();
        const double w = static_cast<double>(quadratic_order_unit_count(mpz_class(d)));
        // κ = 2π h / (w sqrt|d|), R = 1
        EXPECT_NEAR(dedekind_zeta_residue(f, 128).to_double(), 2.0 * M_PI * h / (w * std::sqrt(static_cast<double>(-d))),
                    1e-13);
        EXPECT_EQ(number_field_regulator(f, 128).to_double(), 1.0);
    }
}

TEST(NumberFieldRegulator, RefusesWhatIsNoFieldAndAnswersHigherDegrees) {
    const Poly<Rational> x(std::size_t{0}, {"x"});
    const Poly<Rational> one(Rational(1), {"x"});
    const Poly<Rational> two(Rational(2), {"x"});
    // (x - 1)^2 once gave a class number and a regulator
    EXPECT_THROW(number_field_regulator((x - one) * (x - one), 64), Error);
    EXPECT_THROW(dedekind_zeta_residue(x * x - one, 64), Error);
    EXPECT_THROW(number_field_regulator(two * x * x - one, 64), Error);
    // a cubic field's regulator comes from its unit group, never from an
    // estimate of ideal counts (1.347454 for x^3 - 2)
    EXPECT_NEAR(number_field_regulator(x * x * x - two, 128).to_double(), 1.3473773483293841, 1e-15);
    EXPECT_EQ(number_field_regulator(x - two, 64).to_double(), 1.0);
    EXPECT_EQ(dedekind_zeta_residue(x - two, 64).to_double(), 1.0);
}

// A value that rests on GRH or on the Euler product says so; one proved by
// Minkowski's bound and saturation says nothing. Both values of a field come
// from the same class group: kappa = 2^r1 (2 pi)^r2 h R / (w sqrt|d|), here
// r1 = 1, r2 = 1, w = 2 and h = 1 for x^3 - 2 (d = -108).
TEST(NumberFieldRegulator, SaysWhatItRestsOn) {
    const Poly<Rational> x(std::size_t{0}, {"x"});
    const Poly<Rational> two(Rational(2), {"x"});
    const FieldInvariantValue R = number_field_regulator_value(x * x * x - two, 128);
    const FieldInvariantValue kappa = dedekind_zeta_residue_value(x * x * x - two, 128);
    EXPECT_TRUE(R.condition.empty()) << R.condition;
    EXPECT_TRUE(kappa.condition.empty()) << kappa.condition;
    EXPECT_NEAR(kappa.value.to_double(), 2 * 2 * M_PI * R.value.to_double() / (2 * std::sqrt(108.0)), 1e-14);
    Poly<Rational> large = x * x * x;
    large.add_term(Monomial{1}, Rational(50021));
    large.add_term(Monomial{0}, Rational(19));
    const FieldInvariantValue conditional = number_field_regulator_value(large, 128);
    EXPECT_NE(conditional.condition.find("Riemann hypothesis"), std::string::npos) << conditional.condition;
}

}  // namespace
}  // namespace tovalix

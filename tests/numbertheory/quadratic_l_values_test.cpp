// L(1, χ_D), analytic class numbers and ray class numbers of quadratic
// fields against PARI/GP (peer/lvalues.txt, peer/ray.txt) and against the
// count of reduced forms.
#include "numbertheory/quadratic_l_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "base/error.h"
#include "numbertheory/quadratic_forms.h"

namespace tovalix {
namespace {

TEST(QuadraticL1, EqualsPeerTo200Bits) {
    std::ifstream in(std::string(TOVALIX_QUADRATIC_TABLES) + "/lvalues.txt");
    ASSERT_TRUE(in) << "peer table lvalues.txt not found";
    std::string D, value;
    int rows = 0;
    while (in >> D >> value) {
        SCOPED_TRACE(D);
        const BigFloat L = quadratic_l_value_at_one(mpz_class(D), 256);
        const BigFloat peer(value, 256);
        BigFloat diff = abs(L - peer);
        // 40 peer digits: agreement to 1e-38 relative.
        EXPECT_LT(diff.to_double(), 1e-38 * peer.to_double()) << L.to_string(40) << " vs " << value;
        ++rows;
    }
    EXPECT_GT(rows, 10);
}

TEST(QuadraticL1, RefusesWhatIsNoDiscriminant) {
    for (long D : {0L, 1L, 2L, -1L, 4L, 9L, 7L}) {
        SCOPED_TRACE(D);
        EXPECT_THROW(quadratic_l_value_at_one(mpz_class(D), 64), Error);
    }
}

TEST(AnalyticClassNumber, EqualsFormCountOnEveryDiscriminantToMinusTenThousand) {
    for (long D = -3; D >= -10000; --D) {
        if (!is_form_discriminant(mpz_class(D))) continue;
        ASSERT_EQ(analytic_class_number(mpz_class(D)), imaginary_class_number_by_counting(mpz_class(D))) << D;
    }
    EXPECT_EQ(analytic_class_number(mpz_class(-12)), 1);
    EXPECT_EQ(analytic_class_number(mpz_class(-71)), 7);
    // Far beyond the table, against PARI/GP's qfbclassno (peer/classno.txt).
    EXPECT_EQ(analytic_class_number(mpz_class(-400000003L)), 3172);
    EXPECT_EQ(analytic_class_number(mpz_class(-3234846615L)), 39424);
    EXPECT_EQ(analytic_class_number(mpz_class(-10000000007L)), 95488);
    EXPECT_EQ(analytic_class_number(mpz_class(-3600000027L)), 12688);
    EXPECT_THROW(analytic_class_number(mpz_class(5)), Error);
    EXPECT_THROW(analytic_class_number(mpz_class(0)), Error);
}

TEST(QuadraticL1, ClassNumberFormulaForEveryImaginaryField) {
    // L(1, χ_D), which comes from h counted by forms as 2π h/(w sqrt|D|),
    // against the character sum -π sum_(a < |D|) χ_D(a) a / |D|^(3/2) of the
    // primitive χ_D, for every fundamental D < 0 down to -1000.
    const double pi = 3.14159265358979323846;
    for (long D = -3; D >= -1000; --D) {
        if (!is_fundamental_discriminant(mpz_class(D))) continue;
        long S = 0;
        for (long a = 1; a < -D; ++a) S += mpz_kronecker_si(mpz_class(D).get_mpz_t(), a) * a;
        const double n = static_cast<double>(-D);
        EXPECT_NEAR(quadratic_l_value_at_one(mpz_class(D), 64).to_double(), -pi * static_cast<double>(S) / (n * std::sqrt(n)),
                    1e-12)
            << D;
    }
}

TEST(RayClassNumber, EqualsPeer) {
    std::ifstream in(std::string(TOVALIX_QUADRATIC_TABLES) + "/ray.txt");
    ASSERT_TRUE(in) << "peer table ray.txt not found";
    std::string D, m, h;
    int rows = 0;
    while (in >> D >> m >> h) {
        SCOPED_TRACE(D + " " + m);
        EXPECT_EQ(ray_class_number(mpz_class(D), mpz_class(m)), mpz_class(h));
        ++rows;
    }
    EXPECT_GT(rows, 100);
    // The unit index at m = 2 once was ignored (2 and 3 instead of 1).
    EXPECT_EQ(ray_class_number(mpz_class(-4), mpz_class(2)), 1);
    EXPECT_EQ(ray_class_number(mpz_class(-3), mpz_class(2)), 1);
    EXPECT_EQ(ray_class_number(mpz_class(-23), mpz_class(5)), 36);
    EXPECT_THROW(ray_class_number(mpz_class(-4), mpz_class(0)), Error);
    EXPECT_THROW(ray_class_number(mpz_class(-12), mpz_class(3)), Error);
    EXPECT_THROW(ray_class_number(mpz_class(5), mpz_class(3)), Error);
}

}  // namespace
}  // namespace tovalix

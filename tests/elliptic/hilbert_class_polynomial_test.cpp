// Hilbert class polynomials against PARI/GP's polclass (data/polclass.txt),
// and each root as j of a reduced form, checked in MPFR.
#include "elliptic/hilbert_class_polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "base/error.h"
#include "elliptic/modular_values.h"
#include "numbertheory/quadratic_forms.h"

namespace tovalix {
namespace {

// "[1, -3491750, ...]" as integers.
std::vector<mpz_class> peer_coefficients(std::string text) {
    // Brackets and commas become blanks, so "[1, -3491750, 5]" splits into the words "1",
    // "-3491750" and "5".
    for (char& ch : text) {
        if (ch == '[' || ch == ']' || ch == ',') ch = ' ';
    }
    std::istringstream in(text);
    std::vector<mpz_class> out;
    std::string piece;
    while (in >> piece) out.emplace_back(piece);
    return out;
}

TEST(HilbertClassPolynomial, EqualsPeer) {
    std::ifstream in(std::string(TOVALIX_CLASS_POLYNOMIALS));
    ASSERT_TRUE(in) << "peer table polclass.txt not found";
    std::string D, rest;
    int rows = 0;
    // The first word of a row is D and the rest of the line is the coefficient list. Reading stops
    // at the first row where either read fails.
    while (in >> D && std::getline(in, rest)) {
        SCOPED_TRACE(D);
        EXPECT_EQ(hilbert_class_polynomial(mpz_class(D)), peer_coefficients(rest));
        ++rows;
    }
    // More than 20 rows must be compared, so an empty or truncated table fails the test.
    EXPECT_GT(rows, 20);
}

TEST(HilbertClassPolynomial, CoefficientsBeyondSixtyFourBits) {
    // Rounding long doubles into 64 bits once lost the constant term of H_-47.
    const std::vector<mpz_class> H = hilbert_class_polynomial(mpz_class(-47));
    ASSERT_EQ(H.size(), 6u);
    EXPECT_EQ(H.back(), mpz_class("16042929600623870849609375"));
}

TEST(HilbertClassPolynomial, RootsAreJOfTheReducedForms) {
    // For each reduced form (a, b, c), tau = (-b + i·sqrt(-D)) / (2a) lies in the upper half
    // plane. H is then evaluated at j(tau) by Horner's rule, starting from the leading coefficient
    // H[0].
    for (long D : {-71L, -104L, -191L}) {
        SCOPED_TRACE(D);
        const std::vector<mpz_class> H = hilbert_class_polynomial(mpz_class(D));
        const std::size_t prec = 512;
        for (const BinaryQuadraticForm& f : QuadraticField(mpz_class(D)).reduced_forms()) {
            const BigFloat two_a(2 * f.a.get_si(), prec);
            const ComplexBigFloat tau{BigFloat(-f.b.get_si(), prec) / two_a,
                                      sqrt(BigFloat(Rational(mpz_class(-D)), prec)) / two_a};
            const ComplexBigFloat j = klein_j_at(tau, prec);
            ComplexBigFloat value{BigFloat(prec), BigFloat(prec)};
            for (const mpz_class& c : H) {
                value = complex_add(complex_mul(value, j), complex_real(BigFloat(Rational(c), prec)));
            }
            // relative to the size of the terms, |j|^h
            const double scale = std::pow(complex_abs(j).to_double() + 1.0, static_cast<double>(H.size() - 1));
            EXPECT_LT(complex_abs(value).to_double(), 1e-60 * scale);
        }
    }
}

TEST(HilbertClassPolynomial, RefusesWhatIsNoNegativeDiscriminant) {
    // 0 and 5 are not negative. -1, -2 and -5 are 3, 2 and 3 mod 4, and a discriminant must be 0
    // or 1 mod 4.
    for (long D : {0L, 5L, -1L, -2L, -5L}) {
        SCOPED_TRACE(D);
        EXPECT_THROW(hilbert_class_polynomial(mpz_class(D)), Error);
    }
}

}  // namespace
}  // namespace tovalix

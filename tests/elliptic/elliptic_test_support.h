// Test support of the elliptic functions: the PARI/GP reference table, exact arguments, agreement in bits.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "base/rational.h"
#include "elliptic/elliptic_curve.h"
#include "numeric/complex_evaluation.h"

namespace tovalix::elliptic_test {

// The two precisions every reference value is checked at.
inline constexpr std::size_t kPrecisions[] = {256, 3322};

// One line of data/elliptic_fixtures.txt: a function name, its exact
// arguments (integers and fractions) and the value as decimal texts.
struct Reference {
    std::string name;
    std::vector<Rational> args;
    std::string re, im;
    std::string text;  // the line, for failure messages
};

// The lines of the table whose name is `name`.
std::vector<Reference> references(const std::string& name);

// The exact argument at p bits, and the complex number of two of them.
BigFloat value_of(const Rational& r, std::size_t p);
ComplexBigFloat complex_of(const Rational& re, const Rational& im, std::size_t p);

// The reference value at p bits.
ComplexBigFloat reference_value(const Reference& r, std::size_t p);

// The number of leading bits in which a agrees with b relative to |b| (to
// the absolute scale 1 when b is below 1 in magnitude and `absolute`).
double bits_of_agreement(const ComplexBigFloat& a, const ComplexBigFloat& b, bool absolute = false);
double bits_of_agreement(const BigFloat& a, const BigFloat& b, bool absolute = false);


// One line of data/curve_fixtures.txt (PARI/GP values of a curve over Q).
struct CurveFixture {
    WeierstrassCurve curve;
    mpz_class conductor;
    int root_number = 0;
    std::string torsion;  // PARI's structure: "[]", "[5]", "[8, 2]"
    std::string omega, l_value;
    mpz_class tamagawa;
    std::string local;  // "p:f:kodaira:c,..."
    std::vector<long> ap;  // for the primes below 1000
    std::string text;
};
const std::vector<CurveFixture>& curve_fixtures();

// An integer or a fraction "n/d".
Rational rational_of(const std::string& text);

// The curve of the text "a1 a2 a3 a4 a6" (integers or fractions).
WeierstrassCurve curve_of(const std::string& a_invariants);

// One line of a fixture file whose fields are separated by ';'.
struct FixtureLine {
    std::string text;
    std::vector<std::string> fields;  // as written, blanks kept
};

// The lines of the file at `path` that have exactly `fields` fields, in order.
std::vector<FixtureLine> fixture_lines(const char* path, std::size_t fields);

}  // namespace tovalix::elliptic_test

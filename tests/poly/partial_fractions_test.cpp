// Tests of partial fractions over integer roots: the records always sum back to the input.
#include <gtest/gtest.h>

#include "poly/partial_fractions.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;


Poly<Rational> linear_of_root(long r) { return var(0, kVarsX) - cst(r, kVarsX); }

RationalFunction rf(const Poly<Rational>& n, const Poly<Rational>& d) { return make_rational_function(n, d); }

// The records summed back as one rational function.
RationalFunction recombine(const std::vector<PartialFractionTerm>& terms) {
    // The sum starts at 0/1, so an empty record list recombines to zero, which matches the empty
    // result for a zero numerator.
    RationalFunction sum = rf(cst(0, kVarsX), cst(1, kVarsX));
    for (const PartialFractionTerm& t : terms) {
        // A record with its own nonempty denominator, such as one for a quadratic factor, is added
        // as it stands. Any other record is read as coefficient / (x - root)^multiplicity.
        if (!t.denominator.terms.empty()) {
            sum = sum + rf(t.numerator, t.denominator);
            continue;
        }
        Poly<Rational> d = cst(1, kVarsX);
        // Builds (x - root)^multiplicity by repeated products. A multiplicity of zero or less
        // leaves d = 1.
        for (int k = 0; k < t.multiplicity; ++k) d = d * (var(0, kVarsX) - Poly<Rational>(t.root, kVarsX));
        sum = sum + rf(Poly<Rational>(t.coefficient, kVarsX), d);
    }
    return sum;
}

void expect_recombines(const RationalFunction& f, const std::vector<PartialFractionTerm>& terms) {
    const RationalFunction s = recombine(terms);
    // Cross-multiplication compares the two fractions even when neither is in lowest terms: 1/2
    // against 2/4 gives 1*4 == 2*2.
    EXPECT_EQ(s.numerator() * f.denominator(), f.numerator() * s.denominator()) << f.to_string();
}

template <typename F>
std::string error_text(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return std::to_string(e.code()) + " " + e.what();
    }
    return "";
}

TEST(ApartIntegerRoots, Table) {
    const auto one = cst(1, kVarsX), x = var(0, kVarsX);
    // 1/((x - 1)(x + 1)) = (-1/2)/(x + 1) + (1/2)/(x - 1), and the record for root -1 is expected
    // first.
    const auto a = apart_integer_roots(rf(one, linear_of_root(1) * linear_of_root(-1)), 30);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].coefficient, Rational(-1, 2));
    EXPECT_EQ(a[0].root, Rational(-1));
    EXPECT_EQ(a[1].coefficient, Rational(1, 2));
    // x^2 - 2x = x (x - 2), so 3/(x (x - 2)) = (-3/2)/x + (3/2)/(x - 2).
    const auto b = apart_integer_roots(rf(cst(3, kVarsX), x * x - cst(2, kVarsX) * x), 30);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].coefficient, Rational(-3, 2));
    EXPECT_EQ(b[1].root, Rational(2));
    // The numerator x is refused although its degree is below the denominator's, because only
    // constant numerators are accepted here.
    EXPECT_EQ(error_text([&] { apart_integer_roots(rf(x, x * x - one), 30); }),
              "400 apart slice requires constant numerator");
    // Each denominator fails in a different way. x^2 + 1 has no rational root, (x - 1)^2 repeats a
    // root, 2x - 1 has the root 1/2, and the root 40 of x - 40 lies past the 30 passed in.
    for (const Poly<Rational>& d : {x * x + one, linear_of_root(1) * linear_of_root(1), cst(2, kVarsX) * x - one, linear_of_root(40)}) {
        EXPECT_EQ(error_text([&] { apart_integer_roots(rf(one, d), 30); }),
                  "400 denominator does not split into distinct integer roots");
    }
    EXPECT_TRUE(apart_integer_roots(rf(cst(0, kVarsX), one), 30).empty());
}

// Every multiplicity gets all its records and a quadratic factor its true
// numerator: the records sum to the input. A polynomial part is refused.
TEST(ApartRationalFunction, RecordsRecombine) {
    const auto one = cst(1, kVarsX), x = var(0, kVarsX);
    const std::vector<RationalFunction> cases = {
        rf(one, linear_of_root(3)),
        rf(one, x * x * linear_of_root(1)),
        rf(one, linear_of_root(1) * linear_of_root(1) * linear_of_root(1) * linear_of_root(2)),  // a triple root
        rf(x * x + cst(5, kVarsX), poly_pow(linear_of_root(-2), 4) * linear_of_root(7)),
        rf(cst(3, kVarsX) * x + one, linear_of_root(1) * (x * x + one)),  // a root divided out before the quadratic
        rf(x, x * x + x + one),
        rf(cst(2, kVarsX), cst(3, kVarsX) * linear_of_root(4) * linear_of_root(-5)),
    };
    for (const RationalFunction& f : cases) {
        SCOPED_TRACE(f.to_string());
        expect_recombines(f, apart_rational_function(f));
    }
    // 1/(x^2 (x - 1)) = -1/x^2 - 1/x + 1/(x - 1). That gives three records, the first being root 0
    // with multiplicity 2.
    const auto t = apart_rational_function(rf(one, x * x * linear_of_root(1)));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].multiplicity, 2);
    EXPECT_EQ(t[0].coefficient, Rational(-1));
    EXPECT_EQ(t[1].coefficient, Rational(-1));
    EXPECT_EQ(t[2].coefficient, Rational(1));
    // x^2/(x - 1) has the polynomial part x + 1, and the call refuses it instead of splitting it
    // off.
    EXPECT_EQ(error_text([&] { apart_rational_function(rf(x * x, linear_of_root(1))); }),
              "400 apart_rational_function: numerator degree not below denominator degree");
    // x^3 + x + 1 takes the values 3 and -1 at 1 and -1, so it has no integer root to split on.
    EXPECT_EQ(error_text([&] { apart_rational_function(rf(one, x * x * x + x + one)); }),
              "400 denominator does not split into distinct integer roots");
    EXPECT_TRUE(apart_rational_function(rf(cst(0, kVarsX), linear_of_root(1))).empty());
}

}  // namespace
}  // namespace tovalix

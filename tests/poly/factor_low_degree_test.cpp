// Tests of the quadratic formula, the rational root test and the cubic splitting over Q: lists
// multiply back, agree with the modular factoriser, and huge coefficients meet a limit, not a hang.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/error.h"
#include "poly/factor_low_degree.h"
#include "poly/factor_univariate.h"
#include "poly/factor_zassenhaus.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;


// x - r as an expected entry.
Poly<Rational> linear_entry(const Rational& r, const Rational& scale = Rational(1)) {
    return dense({-r * scale, scale});
}

IntCoeffs integer_coefficients(const Poly<Rational>& f) {
    IntCoeffs d(total_degree(f) + 1, 0);
    for (const auto& t : f.terms) d[t.monomial.total_degree()] = t.coefficient.numerator();
    return d;
}

// The non-constant entries made primitive with positive leading coefficient, sorted.
std::vector<IntCoeffs> normalised(const std::vector<Poly<Rational>>& list) {
    std::vector<IntCoeffs> out;
    for (const auto& g : list) {
        if (is_constant_polynomial(g)) continue;
        Poly<Rational> k = primitive_part<Rational>(g);
        if (leading_coefficient(k).is_negative()) k = -k;
        out.push_back(integer_coefficients(k));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(LowDegreeFactor, ListsOfTheQuadraticFormula) {
    struct Case {
        const char* name;
        Poly<Rational> f;
        std::vector<Poly<Rational>> expected;
    };
    const Poly<Rational> x2p1 = dense({1, 0, 1}), x2m2 = dense({-2, 0, 1});
    const Case cases[] = {
        {"x^2 - 1", dense({-1, 0, 1}), {linear_entry(1), linear_entry(-1)}},
        {"x^2 + 1", x2p1, {x2p1}},
        {"x^2 - 2", x2m2, {x2m2}},
        {"4x^2 - 1", dense({-1, 0, 4}), {linear_entry(Rational(1, 2), 2), linear_entry(Rational(-1, 2), 2)}},
        {"2x^2 - 3x + 1", dense({1, -3, 2}), {linear_entry(1), linear_entry(Rational(1, 2)), cst(2, kVarsX)}},
        {"-x^2 + 1", dense({1, 0, -1}), {linear_entry(-1), linear_entry(1), cst(-1, kVarsX)}},
        {"x^2 - 2x + 1", dense({1, -2, 1}), {linear_entry(1), linear_entry(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = factor_quadratic(c.f);
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(product(list), c.f);
    }
}

TEST(LowDegreeFactor, CubicsSplitAtTheirFirstRationalRoot) {
    struct Case {
        const char* name;
        Poly<Rational> f;
        std::vector<Poly<Rational>> expected;
    };
    const Case cases[] = {
        {"2x^3 - 3x^2 - 3x + 2", dense({2, -3, -3, 2}), {linear_entry(-1, 2), linear_entry(2), linear_entry(Rational(1, 2))}},
        {"x^3 - x", dense({0, -1, 0, 1}), {linear_entry(0), linear_entry(1), linear_entry(-1)}},
        {"2x^3 - x^2 + 2x - 1", dense({-1, 2, -1, 2}), {linear_entry(Rational(1, 2), 2), dense({1, 0, 1})}},
        // The root 1/2 comes from the denominator of the constant term.
        {"x^3 - 1/8", dense({Rational(-1, 8), 0, 0, 1}),
         {linear_entry(Rational(1, 2)), dense({Rational(1, 4), Rational(1, 2), 1})}},
        {"x^3 - 2", dense({-2, 0, 0, 1}), {dense({-2, 0, 0, 1})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = factor_cubic(c.f);
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(product(list), c.f);
    }
}

TEST(LowDegreeFactor, CandidatesAndDivisors) {
    const std::vector<Rational> expected{Rational(-3),    Rational(-3, 2), Rational(-1), Rational(-1, 2),
                                         Rational(1, 2), Rational(1),     Rational(3, 2), Rational(3)};
    EXPECT_EQ(rational_root_candidates(dense({3, 0, 2})), expected);
    EXPECT_TRUE(rational_root_candidates(dense({5})).empty());
    EXPECT_EQ(rational_root_candidates(dense({0, 1, 1})), std::vector<Rational>{Rational(0)});
    EXPECT_EQ(positive_divisors(12), (std::vector<mpz_class>{1, 2, 3, 4, 6, 12}));
    EXPECT_EQ(positive_divisors(1), std::vector<mpz_class>{1});
    EXPECT_TRUE(positive_divisors(0).empty());
    // Beyond the trial-division limit: an error, not a long enumeration.
    const mpz_class big = mpz_class("18446744073709551616") * 3;
    EXPECT_THROW(positive_divisors(big), Error);
    const mpz_class limit = divisor_search_limit();
    const auto near_limit = positive_divisors(limit);  // 10^12 = 2^12 5^12
    EXPECT_EQ(near_limit.size(), 169u);
    for (const auto& d : near_limit) EXPECT_NE(mpz_divisible_p(limit.get_mpz_t(), d.get_mpz_t()), 0);
    EXPECT_EQ(single_exponent_monomial(3), (Monomial{3}));
    EXPECT_EQ(linear_factor(Rational(2), dense({1, 1})), dense({-2, 1}));
}

// The low-degree road and the modular method give the same irreducible factors
// of primitive square-free inputs, and the whole factoriser multiplies back on
// inputs with repeated roots, contents and leading coefficients.
TEST(LowDegreeFactor, AgreesWithTheModularMethod) {
    const Poly<Rational> cases[] = {
        dense({-6, 5, 6}),                                    // (2x + 3)(3x - 2)
        dense({7, 0, 1}),                                     // irreducible
        dense({-1, 0, 0, 1}),                                 // (x - 1)(x^2 + x + 1)
        dense({-6, 11, -6, 1}),                               // (x - 1)(x - 2)(x - 3)
        dense({-5, 0, 0, 12}),                                // irreducible, leading coefficient 12
        dense({6, -1, -12, 4}),                               // 4x^3 - 12x^2 - x + 6
        product({dense({Rational(mpz_class("123456789012345678901")), 3}), dense({Rational(mpz_class("-98765432109876543211")), 7})}),
        product({dense({Rational(mpz_class("1000003")), 1}), dense({1, 1, 1})}),
    };
    for (const Poly<Rational>& f : cases) {
        SCOPED_TRACE(f.to_string());
        const auto list = total_degree(f) == 2 ? factor_quadratic(f) : factor_cubic(f);
        EXPECT_EQ(product(list), f);
        std::vector<IntCoeffs> modular = factor_square_free_integer(integer_coefficients(f));
        std::sort(modular.begin(), modular.end());
        EXPECT_EQ(normalised(list), modular);
    }
    // Repeated roots, content, negative leading coefficient: through the whole factoriser.
    const Poly<Rational> whole[] = {
        dense({-2, -3, 0, 1}),                   // (x + 1)^2 (x - 2)
        dense({-12, 0, 12}),                     // 12 (x - 1)(x + 1)
        dense({Rational(1, 3), Rational(2, 3), Rational(1, 3)}),  // (x + 1)^2 / 3
        dense({8, -12, 6, -1}),                  // -(x - 2)^3
        product({dense({Rational(mpz_class("1000000000000000000000000000000000000007")), 1}), dense({1, 0, 1})}),
    };
    for (const Poly<Rational>& f : whole) {
        SCOPED_TRACE(f.to_string());
        const auto list = factor_univariate(f);
        EXPECT_EQ(product(list), f);
        for (const auto& g : list) {
            if (is_constant_polynomial(g)) continue;
            EXPECT_EQ(factor_square_free_integer(integer_coefficients(g)).size(), 1u);
        }
    }
}

// A cubic with a 40-digit end coefficient: the rational root test refuses to
// list the divisors, and the factoriser answers by the modular method instead.
TEST(LowDegreeFactor, HugeEndCoefficientsMeetALimit) {
    const Poly<Rational> f =
        product({dense({Rational(mpz_class("1000000000000000000000000000000000000007")), 1}), dense({1, 1, 1})});
    EXPECT_THROW(factor_cubic(f), Error);
    try {
        (void)rational_root_candidates(f);
        ADD_FAILURE() << "no limit";
    } catch (const Error& e) {
        EXPECT_TRUE(e.has_code(ErrorCode::kResourceLimit));
    }
    const auto list = factor_univariate(f);
    EXPECT_EQ(product(list), f);
    EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace tovalix

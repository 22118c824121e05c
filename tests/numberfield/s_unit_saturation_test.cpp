// Saturation of S-unit subgroups by power-residue characters, in Q(2^(1/3))
// with the fundamental unit u = 1 - a and 2 = a^3.
#include "numberfield/s_unit_saturation.h"

#include <gtest/gtest.h>

#include "base/error.h"

namespace tovalix {
namespace {

// Each case asks whether the subgroup spanned by the exponent rows over (-1, u, 2) is saturated at
// ell: it is unsaturated when some combination of the generators with exponents not all divisible
// by ell is an ell-th power in the field. For example, {u, u^3} at 3 is unsaturated because the
// combination (0, 1) gives the cube u^3.
TEST(SUnitSaturation, FindsPowersAndProvesTheirAbsence) {
    Poly<Rational> f(Rational(0), {"x"});
    f.add_term(Monomial{3}, Rational(1));
    f.add_term(Monomial{0}, Rational(-2));
    const NumberField K(f);
    // Coordinates are over 1, a, a^2 with a^3 = 2, so {1, -1, 0} below is u = 1 - a.
    const FieldCoordinates minus_one{Rational(-1), Rational(0), Rational(0)};
    const FieldCoordinates u{Rational(1), Rational(-1), Rational(0)};
    const FieldCoordinates two{Rational(2), Rational(0), Rational(0)};
    const std::vector<FieldCoordinates> elements{minus_one, u, two};
    struct Case {
        std::vector<std::vector<long>> generators;  // exponents over (-1, u, 2)
        uint64_t ell;
        bool saturated;
        const char* why;
    };
    // For {2, 2 u^6} at 5, a combination 2^(i+j) u^(6j) is a fifth power only if 6j and 3(i+j) are
    // both multiples of 5 (since 2 = a^3). That forces i and j to be 0 modulo 5, so the case is
    // saturated.
    const Case cases[] = {
        {{{0, 1, 0}}, 2, true, "u is no square"},
        {{{0, 1, 0}}, 3, true, "u is no cube"},
        {{{0, 1, 0}, {1, 0, 0}}, 2, true, "nor is -u"},
        {{{0, 2, 0}}, 2, false, "u^2 is a square"},
        {{{0, 2, 0}}, 3, true, "u^2 is no cube"},
        {{{0, 1, 0}, {0, 3, 0}}, 3, false, "u^3 depends on u modulo cubes"},
        {{{0, 0, 1}}, 3, false, "2 = a^3"},
        {{{0, 0, 1}, {0, 1, 0}}, 2, true, "2 and u independent modulo squares"},
        {{{0, 0, 1}, {0, 6, 1}}, 5, true, "2 and 2 u^6 independent modulo fifth powers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::vector<mpz_class>> generators;
        // The cases are written with long exponents; they are widened here to the mpz_class rows
        // the function takes.
        for (const auto& g : c.generators) generators.emplace_back(g.begin(), g.end());
        EXPECT_EQ(s_unit_subgroup_saturated_at(K, elements, generators, c.ell, 2), c.saturated);
    }
    // ell = 4 is not prime, and it is refused with Error rather than answered.
    EXPECT_THROW(s_unit_subgroup_saturated_at(K, elements, {{0, 1, 0}}, 4, 2), Error);
}

TEST(SUnitSaturation, CandidatesAreTheLthPowersOfTheSubgroup) {
    // Over (-1, u, 2) in Q(2^(1/3)), where -1 and 2 = a^3 are cubes and
    // (-1)^i u^j 2^k is a square exactly for even i, j, k: each candidate is
    // a non-trivial combination whose product is an l-th power, and there are
    // as many as the dimension of the l-th powers modulo G^l.
    Poly<Rational> f(Rational(0), {"x"});
    f.add_term(Monomial{3}, Rational(1));
    f.add_term(Monomial{0}, Rational(-2));
    const NumberField K(f);
    const std::vector<FieldCoordinates> elements{{Rational(-1), Rational(0), Rational(0)},
                                                 {Rational(1), Rational(-1), Rational(0)},
                                                 {Rational(2), Rational(0), Rational(0)}};
    struct Case {
        std::vector<std::vector<long>> generators;  // exponents over (-1, u, 2)
        uint64_t ell;
        std::size_t dimension;
        const char* why;
    };
    // In the third case, -1 and 2 are cubes and u^3 is a cube, so both generators are cubes. Every
    // combination is then a cube, and the dimension is 2.
    const Case cases[] = {
        {{{0, 2, 0}, {1, 0, 0}}, 2, 1, "u^2 is a square, -1 is not"},
        {{{0, 1, 0}, {0, 0, 1}}, 3, 1, "2 is a cube"},
        {{{0, 0, 1}, {1, 3, 1}}, 3, 2, "2 and -2 u^3 both cubes"},
        {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, 2, 0, "-1, u and 2 independent modulo squares"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto found = s_unit_power_candidates(
            K, elements,
            [&] {
                std::vector<std::vector<mpz_class>> g;
                for (const auto& row : c.generators) g.emplace_back(row.begin(), row.end());
                return g;
            }(),
            c.ell, 2);
        EXPECT_EQ(found.size(), c.dimension);
        for (const auto& v : found) {
            ASSERT_EQ(v.size(), c.generators.size());
            // e collects the exponents of -1, u and 2 in the product of the generators raised to
            // the candidate's entries.
            long e[3] = {0, 0, 0};
            bool trivial = true;
            for (std::size_t i = 0; i < v.size(); ++i) {
                trivial = trivial && v[i] == 0;
                for (int t = 0; t < 3; ++t) e[t] += static_cast<long>(v[i]) * c.generators[i][t];
            }
            EXPECT_FALSE(trivial);
            // u is neither a square nor a cube, so its exponent must be a multiple of ell. C++ %
            // on a negative sum gives 0 exactly when the sum is divisible, so the sign of the
            // combination does not matter.
            EXPECT_EQ(e[1] % static_cast<long>(c.ell), 0) << "u's exponent";
            // At ell = 3, -1 and 2 are cubes, so their exponents are left unchecked there.
            if (c.ell == 2) {
                EXPECT_EQ(e[0] % 2, 0) << "-1's exponent";
                EXPECT_EQ(e[2] % 2, 0) << "2's exponent";
            }
        }
    }
}

TEST(SUnitSaturation, RegulatorLowerBoundsHoldAndGrowWithTheDiscriminant) {
    // PARI's regulators (bnfinit(f, 1).reg) of cubic fields, among them
    // x^3 + 1000003x + 1, whose unit nearly meets Artin's bound.
    struct Case {
        uint32_t r1, r2;
        const char* d;
        double regulator;
        const char* field;
    };
    const Case cases[] = {
        {3, 0, "49", 0.525454682122572388, "x^3 - x^2 - 2x + 1"},
        {3, 0, "81", 0.849287450646192529, "x^3 - 3x - 1"},
        {1, 1, "-23", 0.281199574322961847, "x^3 - x - 1"},
        {1, 1, "-108", 1.34737734832938410, "x^3 - 2"},
        {3, 0, "500027250522003252", 78594615.2424965138, "x^3 - x^2 - 500009x + 3"},
        {3, 0, "32053239908596", 274369.925210051773, "x^3 - x^2 - 20011x + 29"},
        {1, 1, "-4000036000108000135", 13.8155135579597741, "x^3 + 1000003x + 1"},
        {1, 1, "-500630264646791", 514503.458732007907, "x^3 + 50021x + 19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The bound is computed only from the signature (r1, r2) and the discriminant.
        const double bound = regulator_lower_bound(c.r1, c.r2, mpz_class(c.d));
        EXPECT_LE(bound, c.regulator);
        EXPECT_GE(bound, kRegulatorLowerBound);
        // For x^3 + 1000003x + 1, a bound above 10 leaves less than 3.9 of room below its
        // regulator of 13.8.
        if (abs(mpz_class(c.d)) > 1000000) {
            EXPECT_GT(bound, 10.0);
        }
    }
    // other signatures keep the general bound
    EXPECT_EQ(regulator_lower_bound(2, 1, mpz_class("-1000000000000")), kRegulatorLowerBound);
}

}  // namespace
}  // namespace tovalix

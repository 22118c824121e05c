// Saturation of S-unit subgroups by power-residue characters, in Q(2^(1/3))
// with the fundamental unit u = 1 - a and 2 = a^3.
#include "numberfield/s_unit_saturation.h"

#include <gtest/gtest.h>

#include "base/error.h"

namespace tovalix {
namespace {

TEST(SUnitSaturation, FindsPowersAndProvesTheirAbsence) {
    Poly<Rational> f(Rational(0), {"x"});
    f.add_term(Monomial{3}, Rational(1));
    f.add_term(Monomial{0}, Rational(-2));
    const NumberField K(f);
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
        for (const auto& g : c.generators) generators.emplace_back(g.begin(), g.end());
        EXPECT_EQ(s_unit_subgroup_saturated_at(K, elements, generators, c.ell, 2), c.saturated);
    }
    EXPECT_THROW(s_unit_subgroup_saturated_at(K, elements, {{0, 1, 0}}, 4, 2), Error);
}

}  // namespace
}  // namespace tovalix

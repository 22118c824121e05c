// Class groups, units and regulators of cubic to sextic fields against
// PARI/GP's bnfinit (peer/class_groups.txt), and the class number formula
// against the Euler product of zeta_K.
#include "numberfield/class_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "base/error.h"
#include "numberfield/zeta_euler_product.h"
#include "poly/poly_arith.h"

namespace tovalix {
namespace {

Poly<Rational> field_polynomial_from_coefficients(const std::string& text) {
    Poly<Rational> f(Rational(0), {"x"});
    std::stringstream in(text);
    std::string piece;
    uint32_t i = 0;
    while (std::getline(in, piece, ',')) {
        if (piece != "0") f.add_term(Monomial{i}, Rational(mpz_class(piece)));
        ++i;
    }
    return f;
}

std::string class_group_cyc_text(const std::vector<mpz_class>& c) {
    if (c.empty()) return "-";
    std::string s;
    for (const auto& d : c) s += (s.empty() ? "" : ",") + d.get_str();
    return s;
}

TEST(NumberFieldClassGroup, EqualsPeerGroupsRegulatorsAndUnits) {
    std::ifstream in(std::string(TOVALIX_NUMBERFIELD_TABLES) + "/class_groups.txt");
    ASSERT_TRUE(in) << "peer table class_groups.txt not found";
    std::string coefficients, cyc, regulator;
    unsigned r1 = 0, w = 0, certified = 0;
    while (in >> coefficients >> r1 >> w >> cyc >> regulator >> certified) {
        SCOPED_TRACE(coefficients);
        const Poly<Rational> f = field_polynomial_from_coefficients(coefficients);
        const ClassGroupResult r = number_field_class_group(f, 128);
        EXPECT_EQ(r.r1, r1);
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(class_group_cyc_text(r.invariants), cyc);
        mpz_class h = 1;
        for (const auto& d : r.invariants) h *= d;
        EXPECT_EQ(r.class_number, h);
        const double R = std::stod(regulator);
        EXPECT_NEAR(r.regulator.to_double(), R, 1e-14 * R);
        // The units are units: integral (integer minimal polynomial) of norm +-1.
        // Where R passes 10^4 they have thousands of digits and are left as
        // products of relations.
        const NumberField K(f);
        if (R < 1e4) {
            EXPECT_EQ(r.units.size(), r.r1 + r.r2 - 1);
        }
        for (const auto& u : r.units) {
            EXPECT_TRUE(K.is_algebraic_integer(u));
            EXPECT_EQ(K.norm(u).abs(), Rational(1));
        }
        // The class number formula against the Euler product, independently
        // of the check inside.
        EXPECT_NEAR(r.residue.to_double() / euler_product_zeta_residue(f, 1 << 15), 1.0, 0.1);
        // Where PARI's bnfcertify proved a row, so does the saturation here.
        if (certified == 1) {
            EXPECT_TRUE(r.certified) << r.method;
            EXPECT_EQ(r.method.find("not proved"), std::string::npos) << r.method;
        }
        // the rest say what they rest on
        if (!r.certified) {
            EXPECT_NE(r.method.find("not proved"), std::string::npos) << r.method;
        }
    }
}

TEST(NumberFieldClassGroup, QuadraticFieldsAgreeWithTheirClassNumbers) {
    // h(-23) = 3, h(-5460) = 16 with group (2,2,2,2), h(229) = 3 with R = log((15 + sqrt 229)/2).
    struct Case {
        const char* coefficients;
        const char* cyc;
    };
    for (const Case& c : {Case{"6,-1,1", "3"}, Case{"1365,0,1", "2,2,2,2"}, Case{"-57,-1,1", "3"},
                          Case{"5,0,1", "2"}, Case{"1,0,1", "-"}}) {
        SCOPED_TRACE(c.coefficients);
        const ClassGroupResult r = number_field_class_group(field_polynomial_from_coefficients(c.coefficients), 128);
        EXPECT_EQ(class_group_cyc_text(r.invariants), c.cyc);
    }
    const ClassGroupResult r = number_field_class_group(field_polynomial_from_coefficients("-57,-1,1"), 128);
    EXPECT_NEAR(r.regulator.to_double(), std::log((15 + std::sqrt(229.0)) / 2), 1e-13);
}

TEST(NumberFieldClassGroup, PrimeIdealsBeyondTheFactorBaseLieInItsGroup) {
    // d_K = 4000096129... needs prime ideals up to Bach's bound 5866; the
    // factor base stops at 500 and the rest are shown to lie in its group
    // (PARI: cyc [2], R = 11156.8218196718069).
    const ClassGroupResult r = number_field_class_group(field_polynomial_from_coefficients("7,-1000,-1,1"), 128);
    EXPECT_EQ(class_group_cyc_text(r.invariants), "2");
    EXPECT_NEAR(r.regulator.to_double(), 11156.8218196718069, 1e-9);
    EXPECT_TRUE(r.assumes_grh);
    EXPECT_NE(r.method.find("shown to lie in the group they generate"), std::string::npos) << r.method;
}

TEST(NumberFieldClassGroup, HugeRegulatorsKeepTheirUnitsCompact) {
    // Bach's bound near 2 10^4 and R near 7.7 10^8: the fundamental units run
    // to thousands of digits, so they are kept as products of relations and
    // not written out (PARI: cyc [], R = 767769743.894111951946).
    const ClassGroupResult r = number_field_class_group(field_polynomial_from_coefficients("7,-1000003,-1,1"), 128);
    EXPECT_EQ(class_group_cyc_text(r.invariants), "-");
    EXPECT_NEAR(r.regulator.to_double(), 767769743.894111951946, 1e-6);
    EXPECT_TRUE(r.assumes_grh);
    EXPECT_TRUE(r.units.empty());
    EXPECT_NE(r.method.find("under GRH"), std::string::npos) << r.method;
    EXPECT_NEAR(r.residue.to_double() / euler_product_zeta_residue(field_polynomial_from_coefficients("7,-1000003,-1,1"), 1 << 15), 1.0, 0.1);
    // with Bach's bound near 5 10^4 there are too many to cover: refused at once
    EXPECT_THROW(number_field_class_group(field_polynomial_from_coefficients("7,-1000000007,-1,1"), 128), Error);
}

TEST(NumberFieldClassGroup, RefusesWhatDefinesNoField) {
    // (x - 1)^2 once gave h = 1
    for (const char* bad : {"1,-2,1", "-4,0,0,0,1", "-1,0,0,2", "0,0,0,1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(number_field_class_group(field_polynomial_from_coefficients(bad), 64), Error);
    }
}

}  // namespace
}  // namespace tovalix

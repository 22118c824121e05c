// Binary quadratic forms: reduction, composition as a group law, and class
// numbers of imaginary quadratic orders against PARI/GP (peer/classno.txt)
// and against a plain count of reduced forms.
#include "numbertheory/quadratic_forms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <random>
#include <string>

#include "base/error.h"

namespace tovalix {
namespace {

// Every primitive reduced form of D < 0, found the slow way: each (a, b) with
// |b| <= a <= sqrt(|D|/3).
std::vector<BinaryQuadraticForm> reduced_forms_by_search(long D) {
    std::vector<BinaryQuadraticForm> forms;
    for (long a = 1; 3 * a * a <= -D; ++a) {
        for (long b = -a + 1; b <= a; ++b) {
            if ((b * b - D) % (4 * a) != 0) continue;
            const long c = (b * b - D) / (4 * a);
            if (c < a || (c == a && b < 0)) continue;
            if (std::gcd(std::gcd(a, std::labs(b)), c) != 1) continue;
            forms.push_back({mpz_class(a), mpz_class(b), mpz_class(c)});
        }
    }
    return forms;
}

TEST(QuadraticField, ReducedFormsOfSmallDiscriminants) {
    struct Case {
        long D;
        std::vector<BinaryQuadraticForm> forms;
    };
    const Case cases[] = {
        {-3, {{1, 1, 1}}},
        {-4, {{1, 0, 1}}},
        {-23, {{1, 1, 6}, {2, -1, 3}, {2, 1, 3}}},
        {-20, {{1, 0, 5}, {2, 2, 3}}},
        // (2, 2, 2) is imprimitive: it belongs to D = -3, not to the order of -12.
        {-12, {{1, 0, 3}}},
        {-15, {{1, 1, 4}, {2, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.D);
        EXPECT_EQ(QuadraticField(mpz_class(c.D)).reduced_forms(), c.forms);
    }
}

TEST(QuadraticField, EnumerationAgreesWithPlainSearch) {
    for (long D = -3; D >= -4000; --D) {
        if (!is_form_discriminant(mpz_class(D))) continue;
        SCOPED_TRACE(D);
        ASSERT_EQ(QuadraticField(mpz_class(D)).reduced_forms(), reduced_forms_by_search(D));
    }
}

TEST(QuadraticField, ClassNumbersEqualPeer) {
    std::ifstream in(std::string(TOVALIX_QUADRATIC_TABLES) + "/classno.txt");
    ASSERT_TRUE(in) << "peer table classno.txt not found";
    std::string D, h;
    int rows = 0;
    while (in >> D >> h) {
        SCOPED_TRACE(D);
        EXPECT_EQ(QuadraticField(mpz_class(D)).class_number(), mpz_class(h));
        ++rows;
    }
    EXPECT_GT(rows, 60);
}

TEST(QuadraticField, RefusesWhatIsNoImaginaryDiscriminant) {
    EXPECT_THROW(QuadraticField(mpz_class(0)), Error);
    for (long D : {-1L, -2L, 2L, 3L, 6L}) {
        SCOPED_TRACE(D);
        EXPECT_THROW(QuadraticField(mpz_class(D)), Error);
    }
    for (long D : {1L, 5L, 8L}) {
        SCOPED_TRACE(D);
        const QuadraticField K{mpz_class(D)};
        EXPECT_THROW(K.unit_count(), Error);
        EXPECT_THROW(K.class_number(), Error);
    }
    EXPECT_EQ(QuadraticField(mpz_class(-3)).unit_count(), 6u);
    EXPECT_EQ(QuadraticField(mpz_class(-4)).unit_count(), 4u);
    EXPECT_EQ(QuadraticField(mpz_class(-7)).unit_count(), 2u);
}

TEST(QuadraticForms, CompositionIsTheClassGroupLaw) {
    // Every reduced form raised to h is the principal form, the principal
    // form is neutral, and a form times its inverse is neutral.
    for (long D : {-23L, -47L, -71L, -84L, -420L, -1155L, -3299L, -9999L}) {
        SCOPED_TRACE(D);
        const QuadraticField K{mpz_class(D)};
        const mpz_class h = K.class_number();
        const BinaryQuadraticForm one = principal_form(mpz_class(D));
        for (const BinaryQuadraticForm& f : K.reduced_forms()) {
            EXPECT_EQ(form_power(f, h), one);
            EXPECT_EQ(compose_forms(f, one), f);
            EXPECT_EQ(compose_forms(f, inverse_form(f)), one);
        }
    }
}

TEST(QuadraticForms, FundamentalDiscriminantAndConductor) {
    struct Case {
        long D, D0, f;
    };
    for (const Case& c : {Case{-12, -3, 2}, Case{-16, -4, 2}, Case{-99, -11, 3}, Case{-300, -3, 10},
                          Case{-20, -20, 1}, Case{45, 5, 3}, Case{32, 8, 2}, Case{-1155, -1155, 1}}) {
        SCOPED_TRACE(c.D);
        const DiscriminantConductor dc = fundamental_discriminant(mpz_class(c.D));
        EXPECT_EQ(dc.fundamental, c.D0);
        EXPECT_EQ(dc.conductor, c.f);
        EXPECT_EQ(is_fundamental_discriminant(mpz_class(c.D)), c.f == 1);
    }
    EXPECT_THROW(fundamental_discriminant(mpz_class(9)), Error);
    EXPECT_THROW(fundamental_discriminant(mpz_class(-5)), Error);
}

TEST(ClassNumberSieve, EqualsFormCountOnEveryFundamentalDiscriminantToMinusTwentyThousand) {
    for (long D = -3; D >= -20000; --D) {
        if (!is_fundamental_discriminant(mpz_class(D))) continue;
        ASSERT_EQ(fundamental_class_number_by_sieve(mpz_class(D)), imaginary_class_number_by_counting(mpz_class(D)))
            << D;
    }
}

TEST(ClassNumberSieve, EqualsFormCountOnLargeDiscriminants) {
    // Random fundamental discriminants up to 10^10 and groups far from
    // cyclic: 2-rank 7 (-3234846615), C3 x C9 (-3299), C23872 x C4 (-10000000007).
    const std::uint64_t seed = 20261215;
    std::mt19937_64 random(seed);
    std::vector<long> cases{-3299, -3234846615L, -10000000007L, -400000003};
    while (cases.size() < 16) {
        const long D = -static_cast<long>(random() % 10000000000ULL) - 3;
        if (is_form_discriminant(mpz_class(D)) && is_fundamental_discriminant(mpz_class(D))) cases.push_back(D);
    }
    for (long D : cases) {
        SCOPED_TRACE(D);
        SCOPED_TRACE(seed);
        EXPECT_EQ(fundamental_class_number_by_sieve(mpz_class(D)), imaginary_class_number_by_counting(mpz_class(D)));
    }
}

TEST(ClassNumberSieve, OrdersFromTheirFieldEqualFormCount) {
    // Conductors with split, inert and ramified primes, and the unit index
    // of the orders of Q(i) and Q(sqrt(-3)).
    for (long D : {-12L, -16L, -27L, -48L, -400000003L * 9, -4L * 10007 * 25, -3L * 49 * 121 * 25, -4L * 10000,
                   -3L * 4 * 169 * 9 * 49}) {
        SCOPED_TRACE(D);
        EXPECT_EQ(imaginary_class_number(mpz_class(D)), imaginary_class_number_by_counting(mpz_class(D)));
    }
    EXPECT_THROW(fundamental_class_number_by_sieve(mpz_class(-400000003L * 9)), Error);
    EXPECT_THROW(fundamental_class_number_by_sieve(mpz_class(5)), Error);
    EXPECT_THROW(imaginary_class_number(-(mpz_class(1) << 50) - 3), Error);
}

}  // namespace
}  // namespace tovalix

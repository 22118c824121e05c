// ζ and Dirichlet L-values against PARI/GP (tests/modular/peer): 1000 digits
// of ζ at integers and rationals, 77 digits of L(s, χ_D) for real characters.
#include "numbertheory/l_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "base/error.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/dirichlet_characters.h"

namespace tovalix {
namespace {

// Splits the text at the first slash. "5" becomes the integer 5, and "1/3" becomes numerator "1"
// and denominator "3".
Rational rational_text(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return Rational(mpz_class(text));
    return Rational(mpz_class(text.substr(0, slash)), mpz_class(text.substr(slash + 1)));
}

// |a - b| <= 2^-bits·max(|b|, 1): the relative agreement of `bits` bits, absolute near zero.
void expect_close(const BigFloat& a, const std::string& expected, std::size_t bits) {
    // The expected value and the difference carry 64 bits beyond the tolerance, so parsing and
    // subtracting add no error near the bound.
    const std::size_t work = bits + 64;
    BigFloat b(expected, work), diff(work), scale(work);
    mpfr_sub(diff.get(), a.get(), b.get(), MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    mpfr_abs(scale.get(), b.get(), MPFR_RNDN);
    // With the floor at 1, an expected value such as 0.001 is checked against 2^-bits absolute,
    // not 0.001·2^-bits.
    if (mpfr_cmp_ui(scale.get(), 1) < 0) mpfr_set_ui(scale.get(), 1, MPFR_RNDN);
    mpfr_div_2ui(scale.get(), scale.get(), bits, MPFR_RNDN);
    // mpfr_cmp is non-positive exactly when the difference is within the bound. On failure, both
    // values are shown to 40 digits.
    EXPECT_LE(mpfr_cmp(diff.get(), scale.get()), 0) << a.to_string(40) << " vs " << expected.substr(0, 40);
}

TEST(RiemannZeta, EqualsPeerToAThousandDigits) {
    std::ifstream in(std::string(TOVALIX_PEER_TABLES) + "/zeta.txt");
    ASSERT_TRUE(in) << "peer table zeta.txt not found";
    std::string s, value;
    int rows = 0;
    while (in >> s >> value) {
        SCOPED_TRACE("zeta(" + s + ")");
        // 3322 bits is about 1000 decimal digits (3322·log10 2 ≈ 1000.0), and 22 bits are left as
        // slack. The 256-bit call checks that the low-precision path matches the same table.
        expect_close(riemann_zeta_value(rational_text(s), 3322), value, 3300);
        expect_close(riemann_zeta_value(rational_text(s), 256), value, 254);
        ++rows;
    }
    // Without this count, a missing or truncated table would pass with no rows read.
    EXPECT_GE(rows, 10);
}

TEST(RiemannZeta, NegativeIntegersAndThePole) {
    // ζ(-3) = 1/120 and ζ(-1) = -1/12 exactly, ζ(-2) = 0.
    EXPECT_EQ(riemann_zeta_value(Rational(-3), 128), BigFloat(Rational(1, 120), 128));
    EXPECT_EQ(riemann_zeta_value(Rational(-1), 128), BigFloat(Rational(-1, 12), 128));
    EXPECT_TRUE(riemann_zeta_value(Rational(-2), 128).is_zero());
    EXPECT_THROW(riemann_zeta_value(Rational(1), 128), Error);
}

TEST(RiemannZeta, EvenValuesAreRationalMultiplesOfPiPowers) {
    const std::pair<unsigned long, Rational> rows[] = {
        {1, Rational(1, 6)}, {2, Rational(1, 90)}, {5, Rational(1, 93555)}, {6, Rational(691, 638512875)}};
    // Each row pairs k with r, where ζ(2k) = r·π^(2k). For example, k = 1 gives 1/6, so ζ(2) =
    // π²/6.
    for (const auto& [k, r] : rows) EXPECT_EQ(zeta_even_rational_factor(k), r) << k;
    // ζ(40) against r·π^40 in MPFR.
    const BigFloat pi = BigFloat::pi(300);
    BigFloat power(300);
    mpfr_pow_ui(power.get(), pi.get(), 40, MPFR_RNDN);
    // The factor for k = 20 belongs to ζ(40), which is why π is raised to the 40th power.
    const BigFloat lhs = BigFloat(zeta_even_rational_factor(20), 300) * power;
    // Ninety digits carry about 299 bits, so the decimal string does not limit the 280-bit
    // comparison.
    expect_close(riemann_zeta_value(Rational(40), 300), lhs.to_string(90), 280);
}

std::vector<std::int64_t> kronecker_values(long d) {
    std::vector<std::int64_t> chi;
    // Gives χ_d(a) for a = 0 … |d|-1, the layout dirichlet_l_value expects. For d = -4 this is {0,
    // 1, 0, -1}.
    for (long a = 0; a < std::labs(d); ++a) chi.push_back(kronecker_symbol(mpz_class(d), mpz_class(a)));
    return chi;
}

TEST(DirichletL, EqualsPeerForRealCharacters) {
    std::ifstream in(std::string(TOVALIX_PEER_TABLES) + "/lvalues.txt");
    ASSERT_TRUE(in) << "peer table lvalues.txt not found";
    long d;
    std::string s, value;
    int rows = 0;
    while (in >> d >> s >> value) {
        SCOPED_TRACE("L(" + s + ", chi_" + std::to_string(d) + ")");
        // The modulus passed is |d|. The test works at 256 bits and checks 250 of them.
        expect_close(dirichlet_l_value(rational_text(s), static_cast<std::uint64_t>(std::labs(d)), kronecker_values(d), 256),
                     value, 250);
        ++rows;
    }
    EXPECT_GE(rows, 60);
}

TEST(DirichletL, PiOverFourAndThePrincipalCharacter) {
    const BigFloat quarter_pi = BigFloat::pi(256) / BigFloat(4L, 256);
    // The values are chi(0) ... chi(q-1), as dirichlet_characters lists them.
    expect_close(dirichlet_l_value(Rational(1), 4, {0, 1, 0, -1}, 256), quarter_pi.to_string(80), 250);
    expect_close(kronecker_l_value_at_one(4, -4, 256), quarter_pi.to_string(80), 250);
    // ζ at its pole s = 1 is refused with an Error rather than returning a value.
    EXPECT_THROW(riemann_zeta_bigfloat(BigFloat(1L, 64), 64), Error);
    // The principal character modulo 1 is ζ itself, never ζ - 1.
    expect_close(dirichlet_l_value(Rational(2), 1, {1}, 256), riemann_zeta_value(Rational(2), 300).to_string(80), 250);
}

TEST(DirichletL, RefusesWhatIsNoCharacterOrAPole) {
    // A principal character has its pole at s = 1.
    EXPECT_THROW(dirichlet_l_value(Rational(1), 1, {1}, 128), Error);
    // {0, 1, 1} is the principal character modulo 3, so s = 1 is its pole.
    EXPECT_THROW(dirichlet_l_value(Rational(1), 3, {0, 1, 1}, 128), Error);
    // A modulus of 0 with an empty list is refused.
    EXPECT_THROW(dirichlet_l_value(Rational(2), 0, {}, 128), Error);
    struct Row {
        std::uint64_t q;
        std::vector<std::int64_t> chi;
        const char* defect;  // a piece of the reason given
    };
    const Row rows[] = {
        {4, {0, 2, 0, -5}, "chi(1) = 2 is not -1, 0 or 1"},
        {4, {0, 1, 0}, "exactly q = 4 values"},
        // chi(1..q) in place of chi(0..q-1): the row of chi_4 shifted by one.
        {4, {1, 0, -1, 0}, "chi(1) = 0, not 1"},
        {1, {-1}, "chi(0) = -1, not 1"},
        {6, {0, 1, 0, 0, 0, 0}, "chi(5) = 0, but 5 is prime to 6"},
        {6, {0, 1, 1, 0, 0, -1}, "common factor"},
        // chi(4) must be chi(2)^2 = 1 modulo 5.
        {5, {0, 1, 1, -1, -1}, "not multiplicative"},
        {5, {0, 1, 0, 1, 1}, "prime to 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("q = " + std::to_string(row.q));
        // A defect is reported as a reason string, and a valid character gives none. The test only
        // looks for a substring of that reason.
        const std::optional<std::string> defect = real_character_defect(row.q, row.chi);
        ASSERT_TRUE(defect.has_value());
        EXPECT_NE(defect->find(row.defect), std::string::npos) << *defect;
        // Each table it rejects is also refused by the L-value itself.
        EXPECT_THROW(dirichlet_l_value(Rational(2), row.q, row.chi, 128), Error);
    }
    // Every real character that dirichlet_characters lists is accepted as listed.
    for (std::uint64_t q : {1, 3, 8, 12, 15, 24}) {
        for (const DirichletCharacter& c : dirichlet_characters(static_cast<std::uint32_t>(q))) {
            std::vector<std::int64_t> chi;
            bool real = true;
            for (std::uint64_t r = 0; r < q; ++r) {
                // Character values come as complex doubles. A character counts as real when every
                // imaginary part is below 1e-9, and lround then turns each real part into an exact
                // -1, 0 or 1.
                const std::complex<double> v = c.value(static_cast<std::uint32_t>(r));
                real = real && std::abs(v.imag()) < 1e-9;
                chi.push_back(static_cast<std::int64_t>(std::lround(v.real())));
            }
            // Characters that are not real have no integer table to test, so they are skipped.
            if (!real) continue;
            SCOPED_TRACE("a character modulo " + std::to_string(q));
            EXPECT_FALSE(real_character_defect(q, chi).has_value());
        }
    }
}

}  // namespace
}  // namespace tovalix

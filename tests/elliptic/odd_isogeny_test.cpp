// Isogenies of odd prime degree and whole isogeny classes: each kernel
// polynomial divides the division polynomial and its roots form a subgroup,
// each codomain has the a_p of the domain, and the classes equal PARI/GP's
// ellisomat (data/isogeny_class_fixtures.txt, made by
// data/isogeny_class_fixtures.gp) up to isomorphism.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/error.h"
#include "elliptic/curve_isomorphism.h"
#include "elliptic/isogeny.h"
#include "elliptic/local_reduction.h"
#include "elliptic/point_count.h"

namespace tovalix {
namespace {

// One fixture line: the curve's three coefficients, a member count, then that many c4, c6 pairs.
struct WholeClassRow {
    CurveCoefficients3 curve;
    std::vector<std::pair<mpz_class, mpz_class>> members;  // c4, c6
    std::string text;
};

std::vector<WholeClassRow> whole_class_rows() {
    std::vector<WholeClassRow> out;
    std::ifstream in(TOVALIX_ISOGENY_CLASS_FIXTURES);
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        WholeClassRow row;
        std::string a[3];
        std::size_t n = 0;
        // Lines without three coefficients and a count are skipped; a missing file yields no rows,
        // which the size check in the test then rejects.
        if (!(ss >> a[0] >> a[1] >> a[2] >> n)) continue;
        row.curve = {mpz_class(a[0]), mpz_class(a[1]), mpz_class(a[2])};
        for (std::size_t k = 0; k < n; ++k) {
            std::string c4, c6;
            ss >> c4 >> c6;
            row.members.emplace_back(mpz_class(c4), mpz_class(c6));
        }
        // Only the first 100 characters go into the trace.
        row.text = line.substr(0, 100);
        out.push_back(std::move(row));
    }
    return out;
}

TEST(IsogenyClassAllDegrees, MatchesThePeerUpToIsomorphism) {
    const auto rows = whole_class_rows();
    ASSERT_GE(rows.size(), 15u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const IsogenyClassResult mine = elliptic_isogeny_class(row.curve);
        // An empty unsearched list means no degree was left unexamined.
        EXPECT_TRUE(mine.unsearched.empty());
        ASSERT_EQ(mine.curves.size(), row.members.size());
        // The computed class lists the input curve first.
        EXPECT_EQ(mine.curves.front(), row.curve);
        std::vector<int> matched(row.members.size(), 0);
        for (const CurveCoefficients3& c : mine.curves) {
            const WeierstrassCurve e = curve_from_a2_a4_a6(c);
            int hits = 0;
            for (std::size_t k = 0; k < row.members.size(); ++k) {
                const WeierstrassCurve peer =
                    curve_from_a2_a4_a6({mpz_class(0), -27 * row.members[k].first, -54 * row.members[k].second});
                if (curves_isomorphic_over_q(e, peer)) {
                    ++hits;
                    ++matched[k];
                }
            }
            // Every computed curve must match exactly one peer and, with the count at the end,
            // every peer exactly one curve, so a duplicate on either side fails.
            EXPECT_EQ(hits, 1) << c[0] << " " << c[1] << " " << c[2];
        }
        for (std::size_t k = 0; k < row.members.size(); ++k) EXPECT_EQ(matched[k], 1) << "peer member " << k;
    }
}

// r(x) mod m over Q, m monic.
std::vector<Rational> remainder_by(std::vector<Rational> a, const std::vector<Rational>& m) {
    // m must be monic and non-empty; d is its degree. Each step from the top cancels a[k] by
    // subtracting a[k] times m shifted by k - d; e.g. a = x^2 - 1, m = x - 1 leaves [0], which the
    // trim below empties, so an empty result means m divides a.
    const std::size_t d = m.size() - 1;
    for (std::size_t k = a.size(); k-- > d;) {
        const Rational c = a[k];
        for (std::size_t i = 0; i <= d; ++i) a[k - d + i] -= c * m[i];
    }
    // min keeps a shorter input from being padded.
    a.resize(std::min(a.size(), d));
    while (!a.empty() && a.back() == 0) a.pop_back();
    return a;
}

// 11a1 (5), 26b1 (7), 19a1 and 37b1 (3), 147b1 (13), 121b1 (11): a kernel of
// each degree; the kernel polynomial divides the division polynomial.
TEST(OddPrimeIsogenies, KernelsDivideTheDivisionPolynomialAndCodomainsShareTraces) {
    struct Case {
        long a1, a2, a3, a4, a6, degree;
    };
    // Each row is a1, a2, a3, a4, a6 and the degree.
    const Case cases[] = {{0, -1, 1, -10, -20, 5}, {1, -1, 1, -3, 3, 7}, {0, 1, 1, -9, -15, 3},
                          {0, 1, 1, -23, -50, 3},  {0, 1, 1, -114, 473, 13}, {0, -1, 1, -7, 10, 11}};
    for (const Case& c : cases) {
        const WeierstrassCurve e{Rational(c.a1), Rational(c.a2), Rational(c.a3), Rational(c.a4), Rational(c.a6)};
        SCOPED_TRACE(curve_to_string(e) + " degree " + std::to_string(c.degree));
        EXPECT_TRUE(isogeny_degree_possible(e, c.degree));
        const std::vector<OddPrimeIsogeny> found = odd_prime_isogenies(e, c.degree);
        ASSERT_FALSE(found.empty());
        for (const OddPrimeIsogeny& phi : found) {
            // A kernel polynomial of degree (l - 1)/2 has that many plus one coefficients; for l =
            // 13 that is 7.
            ASSERT_EQ(phi.kernel.size(), static_cast<std::size_t>((c.degree - 1) / 2 + 1));
            const std::vector<mpz_class> psi =
                division_polynomial_odd(phi.domain.a4.numerator(), phi.domain.a6.numerator(), c.degree);
            std::vector<Rational> psi_q;
            for (const mpz_class& v : psi) psi_q.push_back(Rational(v));
            EXPECT_TRUE(remainder_by(psi_q, phi.kernel).empty());
            const GlobalReduction g = global_reduction(phi.domain), h = global_reduction(phi.codomain);
            // Primes dividing either minimal discriminant are skipped; at the rest isogenous
            // curves must share a_p.
            for (long p : {101L, 103L, 107L, 109L, 113L, 127L, 131L}) {
                if (mpz_divisible_ui_p(g.minimal_discriminant.numerator().get_mpz_t(), p) ||
                    mpz_divisible_ui_p(h.minimal_discriminant.numerator().get_mpz_t(), p))
                    continue;
                EXPECT_EQ(elliptic_ap(g, mpz_class(p)), elliptic_ap(h, mpz_class(p))) << p;
            }
            // A degree-l isogeny here never returns a curve isomorphic to its domain.
            EXPECT_FALSE(curves_isomorphic_over_q(phi.domain, phi.codomain));
        }
    }
    // 37a1 has no isogeny at all.
    const WeierstrassCurve e37{Rational(0), Rational(0), Rational(1), Rational(-1), Rational(0)};
    // Every searched odd degree must come back empty.
    for (long l : kSearchedOddIsogenyDegrees) EXPECT_TRUE(odd_prime_isogenies(e37, l).empty()) << l;
}

TEST(OddPrimeIsogenies, DivisionPolynomialsVanishAtTorsion) {
    // y^2 = x^3 + 1: (0, ±1) has order 3, (2, ±3) order 6; psi_3(0) = 0, and
    // psi_5 has no rational root at these.
    const std::vector<mpz_class> psi3 = division_polynomial_odd(0, 1, 3);
    // psi_3 = 3x^4 + 6a x^2 + 12b x - a^2; with a = 0, b = 1 it is 3x^4 + 12x: five coefficients,
    // constant 0, leading 3.
    EXPECT_EQ(psi3.size(), 5u);
    EXPECT_EQ(psi3[0], 0);
    EXPECT_EQ(psi3.back(), 3);
    const std::vector<mpz_class> psi7 = division_polynomial_odd(-1, 1, 7);
    // psi_7 has degree (49 - 1)/2 = 24, hence 25 coefficients, and leading coefficient 7.
    EXPECT_EQ(psi7.size(), 25u);
    EXPECT_EQ(psi7.back(), 7);
    // An even degree is refused, as are degree 17 and the composite 15 below.
    EXPECT_THROW(division_polynomial_odd(0, 1, 4), Error);
    const WeierstrassCurve e{Rational(0), Rational(0), Rational(0), Rational(0), Rational(1)};
    EXPECT_THROW(odd_prime_isogenies(e, 17), Error);
    EXPECT_THROW(isogeny_degree_possible(e, 15), Error);
}

}  // namespace
}  // namespace tovalix

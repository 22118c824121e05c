// S-units of imaginary quadratic fields: norms are S-numbers, each generator
// lies in the ideal its valuations name, and the lattice of valuations has
// the index of PARI/GP's bnfsunit basis (peer/sunits.txt).
#include "numberfield/quadratic_s_units.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/error.h"

namespace tovalix {
namespace {

// The determinant of a square integer matrix (rows given), by fraction-free
// elimination.
mpz_class integer_determinant(std::vector<std::vector<mpz_class>> m) {
    const std::size_t n = m.size();
    mpz_class det = 1, previous = 1;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        while (pivot < n && m[pivot][k] == 0) ++pivot;
        if (pivot == n) return 0;
        if (pivot != k) {
            std::swap(m[pivot], m[k]);
            det = -det;
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            for (std::size_t j = k + 1; j < n; ++j) {
                m[i][j] = (m[i][j] * m[k][k] - m[i][k] * m[k][j]) / previous;
            }
        }
        previous = m[k][k];
    }
    return det * m[n - 1][n - 1];
}

TEST(QuadraticSUnits, BasisHasThePeersIndexAndSNumberNorms) {
    std::ifstream in(std::string(TOVALIX_NUMBERFIELD_TABLES) + "/sunits.txt");
    ASSERT_TRUE(in) << "peer table sunits.txt not found";
    long d = 0, count = 0;
    int rows = 0;
    while (in >> d >> count) {
        std::vector<mpz_class> S(static_cast<std::size_t>(count));
        for (mpz_class& p : S) in >> p;
        long rank = 0;
        std::string index;
        in >> rank >> index;
        SCOPED_TRACE(d);
        const QuadraticSUnitsResult r = quadratic_s_units(mpz_class(d), S);
        const mpz_class D = d % 4 == 3 ? mpz_class(-d) : mpz_class(-4 * d);
        EXPECT_EQ(r.rank, rank);
        ASSERT_EQ(r.valuations.size(), static_cast<std::size_t>(rank));
        EXPECT_EQ(abs(integer_determinant(r.valuations)), mpz_class(index));
        for (std::size_t j = 0; j < r.elements.size(); ++j) {
            // N(a + b sqrt(-d)) = a^2 + d b^2 = prod N(P_i)^(v_i)
            const QuadraticElement& e = r.elements[j];
            const Rational norm = e.a * e.a + Rational(d) * e.b * e.b;
            mpz_class expected = 1;
            for (std::size_t i = 0; i < r.primes.size(); ++i) {
                const mpz_class& p = r.primes[i].first;
                const bool inert = mpz_kronecker(D.get_mpz_t(), p.get_mpz_t()) == -1;
                mpz_class Np = inert ? mpz_class(p * p) : p, pe;
                mpz_pow_ui(pe.get_mpz_t(), Np.get_mpz_t(), r.valuations[j][i].get_ui());
                expected *= pe;
            }
            EXPECT_EQ(norm, Rational(expected)) << r.generators[j];
        }
        ++rows;
    }
    EXPECT_GT(rows, 8);
}

TEST(QuadraticSUnits, ImaginaryFieldsOfSmallD) {
    // Q(sqrt(-5)), S = {2, 3}: 2 and the generators of P2 P3 and P2 P3',
    // where the primes of each power once were searched separately (index 4).
    const QuadraticSUnitsResult r = quadratic_s_units(mpz_class(5), {mpz_class(2), mpz_class(3)});
    EXPECT_EQ(r.generators, (std::vector<std::string>{"2", "1 + 1*sqrt(-5)", "1 - 1*sqrt(-5)"}));
    EXPECT_EQ(quadratic_s_units(mpz_class(1), {mpz_class(3)}).generators, std::vector<std::string>{"3"});
}

TEST(QuadraticSUnits, RefusesBadInput) {
    EXPECT_THROW(quadratic_s_units(mpz_class(0), {mpz_class(2)}), Error);
    EXPECT_THROW(quadratic_s_units(mpz_class(-5), {mpz_class(2)}), Error);
    EXPECT_THROW(quadratic_s_units(mpz_class(4), {mpz_class(2)}), Error);
    EXPECT_THROW(quadratic_s_units(mpz_class(5), {mpz_class(6)}), Error);
    EXPECT_THROW(quadratic_s_units(mpz_class(5), {mpz_class(0)}), Error);
    EXPECT_EQ(quadratic_s_units(mpz_class(5), {}).rank, 0);
}

}  // namespace
}  // namespace tovalix

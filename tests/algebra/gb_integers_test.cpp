// Strong Groebner bases over Z.  Each basis is checked as a strong basis: the
// S- and G-polynomials of every pair strongly reduce to zero, every generator
// and random Z-combinations of the generators (fixed, printed seed) strongly
// reduce to zero, and no leading term divides another's.  Known answers where
// the coefficients carry the ideal.
#include <gtest/gtest.h>

#include <random>

#include "algebra/groebner/gb_integers.h"
#include "base/error.h"
#include "groebner_test_util.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

// Parses the text over Q and keeps each term's numerator with its monomial, so the integer
// coefficients of the texts used here come through unchanged.
Poly<mpz_class> Z(const std::string& text, const std::vector<std::string>& vars) {
    const Poly<Rational> p = testing_gb::P(text, vars);
    Poly<mpz_class> f;
    f.variables = vars;
    for (const auto& t : p.terms) f.terms.push_back(PolyTerm<mpz_class>{t.monomial, t.coefficient.numerator()});
    return f;
}

std::vector<Poly<mpz_class>> Zs(const std::vector<std::string>& texts, const std::vector<std::string>& vars) {
    std::vector<Poly<mpz_class>> out;
    for (const auto& t : texts) out.push_back(Z(t, vars));
    return out;
}

using testing_gb::show;

// Checks G as a strong basis of the ideal of gens: positive leading coefficients, pairwise S- and
// G-polynomials strongly reducing to zero, no leading term dividing another's, and membership of
// the generators and of four random Z-combinations of them.
void expect_strong_basis(const std::vector<Poly<mpz_class>>& G, const std::vector<Poly<mpz_class>>& gens,
                         unsigned seed) {
    for (std::size_t i = 0; i < G.size(); ++i) {
        EXPECT_GT(sgn(leading_coefficient(G[i])), 0);
        for (std::size_t j = i + 1; j < G.size(); ++j) {
            EXPECT_TRUE(strong_normal_form_integers(s_polynomial_integers(G[i], G[j]), G).is_zero())
                << "S(" << i << ", " << j << ") of " << show(G);
            EXPECT_TRUE(strong_normal_form_integers(g_polynomial_integers(G[i], G[j]), G).is_zero())
                << "G(" << i << ", " << j << ") of " << show(G);
        }
        for (std::size_t j = 0; j < G.size(); ++j) {
            // A leading term divides another's when both the monomial and the coefficient divide;
            // for example, 2x and 6x^2 in one basis would be flagged, while 2x and 3x^2 would not.
            const bool divides = j != i && leading_monomial(G[j]).divides(leading_monomial(G[i])) &&
                                 mpz_divisible_p(leading_coefficient(G[i]).get_mpz_t(),
                                                 leading_coefficient(G[j]).get_mpz_t());
            EXPECT_FALSE(divides) << "not minimal: " << show(G);
        }
    }
    for (const auto& g : gens) EXPECT_TRUE(strong_normal_form_integers(g, G).is_zero()) << g.to_string();
    // The seed is fixed and printed by the test, so a failing combination can be rebuilt.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coeff(-9, 9), expo(0, 2);
    // Each round sums c*m*g over the generators, with c drawn from -9..9 (zero allowed) and each
    // exponent of m from 0..2, so f lies in the ideal by construction and must strongly reduce to
    // zero.
    for (int round = 0; round < 4; ++round) {
        Poly<mpz_class> f = gens[0].empty_like();
        for (const auto& g : gens) {
            Monomial m = Monomial::zeros(g.variables.size());
            for (std::size_t i = 0; i < g.variables.size(); ++i) m.set_exponent(i, static_cast<uint32_t>(expo(rng)));
            Poly<mpz_class> t = g.empty_like();
            t.add_term(std::move(m), mpz_class(coeff(rng)));
            f = f + t * g;
        }
        EXPECT_TRUE(strong_normal_form_integers(f, G).is_zero()) << "seed " << seed << ": " << f.to_string();
    }
}

struct IntCase {
    const char* name;
    std::vector<std::string> vars;
    std::vector<std::string> gens;
    // Compared with testing_gb::show of the computed basis, whose format is "[(c)*monomial; ...]".
    const char* expected;  // "" when only the checks apply
};

TEST(GroebnerIntegers, StrongBases) {
    const unsigned seed = 20261214;
    std::printf("random Z-combinations from seed %u\n", seed);
    const std::vector<IntCase> cases = {
        // x*y = x*(3y) - y*(2x): the G-polynomial of distinct leading monomials
        {"G-polynomial of 2x and 3y", {"x", "y"}, {"2*x", "3*y"}, "[(2)*x; (3)*y; (1)*x*y]"},
        // x + 2 = 3(x + 2) - (2x + 4), its constant reduced mod 3
        {"3 and 2x + 4", {"x"}, {"3", "2*x + 4"}, "[(3); (2) + (1)*x]"},
        {"6x and 4x", {"x"}, {"6*x", "4*x"}, "[(2)*x]"},
        {"3x and 2x", {"x"}, {"3*x", "2*x"}, "[(1)*x]"},
        {"x + 1 and 3", {"x"}, {"x + 1", "3"}, "[(1) + (1)*x; (3)]"},
        {"2x and 2x", {"x"}, {"2*x", "2*x"}, "[(2)*x]"},
        {"unit ideal", {"x"}, {"2*x + 1", "x"}, "[(1)]"},
        {"a residue class ring", {"x"}, {"2*x + 1", "3"}, "[(3); (2) + (1)*x]"},
        {"two quadrics", {"x", "y"}, {"4*x^2 + 3*y", "6*x*y - 5", "10*y^2 + x"}, ""},
        {"three variables", {"x", "y", "z"}, {"2*x*y - z", "3*y*z + 4*x", "6*x^2 - y^2"}, ""},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = Zs(c.gens, c.vars);
        const auto G = groebner_basis_integers(gens);
        // A non-empty expected string has a non-zero first character; the known-answer check runs
        // only then.
        if (*c.expected) {
            EXPECT_EQ(show(G), c.expected);
        }
        expect_strong_basis(G, gens, seed);
    }
}

TEST(GroebnerIntegers, EdgeCases) {
    // An empty list and a list holding only the zero polynomial both give an empty basis.
    EXPECT_TRUE(groebner_basis_integers({}).empty());
    EXPECT_TRUE(groebner_basis_integers({Poly<mpz_class>()}).empty());
    // The two polynomials carry different variable lists, {"x"} and {"y"}, and the call must throw
    // instead of merging them.
    EXPECT_THROW(groebner_basis_integers({Z("x", {"x"}), Z("y", {"y"})}), Error);
}

}  // namespace
}  // namespace tovalix

// Groebner bases over GF(p).  Every basis is checked against two other
// computations of the same ideal: Buchberger's and F4's reduced bases must be
// equal (the reduced basis is unique), and through the prime-field reduction
// machinery every generator and every S-polynomial reduces to zero.  Over Q,
// the basis of katsura-3 carried into GF(32003) equals the basis computed
// there (32003 divides no denominator of it), and the prime-field twins of the
// reduction functions agree with the rational ones on images.
#include <gtest/gtest.h>

#include <unordered_set>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "algebra/groebner/f4_modp.h"
#include "algebra/groebner/gb_modp.h"
#include "algebra/groebner/reduction.h"
#include "base/error.h"
#include "groebner_test_util.h"

namespace tovalix {
namespace {

using testing_gb::mod_p;
using testing_gb::Ps;

std::string show(const std::vector<Poly<ModularIntRT>>& b) {
    std::string s;
    for (const auto& g : b) s += g.to_string() + "; ";
    return s;
}

bool reduces_to_zero(const std::vector<Poly<ModularIntRT>>& fs, const std::vector<Poly<ModularIntRT>>& G) {
    for (const auto& f : fs) {
        if (!normal_form(f, G).is_zero()) return false;
    }
    return true;
}

// The Groebner property through the prime-field twins: every generator lies
// in the ideal, every S-polynomial reduces to zero (capped and full normal
// forms agree there), and the basis is its own interreduction.
void expect_groebner_by_twins(const std::vector<Poly<ModularIntRT>>& gens, std::vector<Poly<ModularIntRT>> G) {
    for (const auto& g : gens) EXPECT_TRUE(ideal_membership(g, G)) << g.to_string();
    for (std::size_t i = 0; i < G.size(); ++i) {
        for (std::size_t j = i + 1; j < G.size(); ++j) {
            const Poly<ModularIntRT> s = s_polynomial(G[i], G[j]);
            bool stopped = true;
            const Poly<ModularIntRT> r = reduce_to_normal_form(s, G, &stopped);
            EXPECT_TRUE(normal_form(s, G).is_zero()) << i << ", " << j;
            if (!stopped) {
                EXPECT_TRUE(r.is_zero()) << i << ", " << j;
            }
        }
    }
    EXPECT_TRUE(is_groebner_basis(G));
    std::vector<Poly<ModularIntRT>> copy = G;
    EXPECT_EQ(show(interreduce(copy)), show(G));
}

struct ModCase {
    const char* name;
    std::vector<std::string> vars;
    std::vector<std::string> gens;
    int64_t p;
    MonomialOrderKind order;
};

TEST(GroebnerModP, EnginesAgreeAndSpanTheIdeal) {
    std::vector<std::string> cv, kv, c5v, k4v;
    const auto cyc = testing_gb::cyclic(4, cv);
    const auto kat = testing_gb::katsura(3, kv);
    const auto cyc5 = testing_gb::cyclic(5, c5v);
    const auto kat4 = testing_gb::katsura(4, k4v);
    const std::vector<ModCase> cases = {
        {"two conics", {"x", "y"}, {"x^2 + y", "x*y - 1"}, 7, Lex},
        {"coefficient 1/3 mod 5", {"x", "y"}, {"x^2/3 + y", "x*y - 2"}, 5, Lex},
        {"characteristic 2", {"x", "y"}, {"x^2 + x*y + 1", "y^2 + x"}, 2, DegRevLex},
        {"collapses mod 3 to the unit ideal", {"x"}, {"x^2 + 1", "x^3 + x + 2"}, 3, Lex},
        {"cyclic-4 mod 32003", cv, cyc, 32003, DegRevLex},
        {"cyclic-5 mod 32003", c5v, cyc5, 32003, DegRevLex},
        {"katsura-4 mod 65521 in deglex", k4v, kat4, 65521, DegLex},
        {"katsura-3 lex mod 101", kv, kat, 101, Lex},
        {"a 62-bit prime", {"x", "y", "z"}, {"x*y - z^2", "y^2 - x*z + 5", "x^2 - 3*y"}, 4611686018427387847, DegRevLex},
    };
    for (const ModCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = mod_p(Ps(c.gens, c.vars, c.order), c.p);
        const auto basis = groebner_basis_modp(gens);
        const auto buch = buchberger<ModularIntRT>(gens);
        const auto f4r = f4<ModularIntRT>(gens);
        const auto matrix = f4_modp(gens);
        ASSERT_TRUE(buch.complete && f4r.complete && matrix.complete);
        EXPECT_EQ(show(basis), show(buch.basis));
        EXPECT_EQ(show(basis), show(f4r.basis));
        EXPECT_EQ(show(basis), show(matrix.basis));
        EXPECT_TRUE(reduces_to_zero(gens, basis)) << show(basis);
        expect_groebner_by_twins(gens, basis);
        // the matrix check of a given list agrees with the pairwise one
        EXPECT_TRUE(is_basis_modp(basis));
        EXPECT_EQ(is_basis_modp(gens), is_groebner_basis(gens));
    }
}

TEST(GroebnerModP, RationalBasisCarriedIntoTheFieldIsTheFieldsBasis) {
    std::vector<std::string> vars;
    const auto gens = Ps(testing_gb::katsura(3, vars), vars, Lex);
    const auto over_q = buchberger<Rational>(gens);
    ASSERT_TRUE(over_q.complete);
    EXPECT_EQ(show(mod_p(over_q.basis, 32003)), show(groebner_basis_modp(mod_p(gens, 32003))));
}

TEST(GroebnerModP, KnownBases) {
    // over GF(5): the S-polynomial of x + 4 and x^2 + 4 reduces to zero, x^2 + 4 to zero
    const auto b = groebner_basis_modp(mod_p(Ps({"x + 4", "x^2 + 4"}, {"x"}), 5));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], mod_p(Ps({"x - 1"}, {"x"}), 5)[0]);
    // x/7 over GF(7) is an error, not the zero coefficient
    EXPECT_THROW(mod_p(Ps({"x/7 + y"}, {"x", "y"}), 7), Error);
    // 7*x vanishes in GF(7): the zero ideal
    const auto z = groebner_basis_modp(mod_p(Ps({"7*x"}, {"x"}), 7));
    ASSERT_EQ(z.size(), 1u);
    EXPECT_TRUE(z[0].is_zero());
}

TEST(GroebnerModP, SmallSystemsInBothOrders) {
    struct Case {
        const char* name;
        std::vector<std::string> vars, gens, expected;  // expected: the reduced basis under lex
    };
    const std::vector<Case> cases = {
        {"one generator made monic", {"x", "y"}, {"2*x + 2"}, {"x + 1"}},
        {"two variables", {"x", "y"}, {"x", "y"}, {"x", "y"}},
        {"a unit among the generators", {"x", "y"}, {"x*y + 1", "3"}, {"1"}},
        {"circle and line", {"x", "y"}, {"x^2 + y^2 - 1", "x - y"}, {}},
        {"two cubics", {"x", "y"}, {"x^2*y - 1", "x*y^2 - x"}, {}},
        {"three binomials", {"x", "y", "z"}, {"x*y - z", "y*z - x", "z*x - y"}, {}},
        {"three quadrics", {"x", "y", "z"}, {"x^2 + y + z - 1", "x + y^2 + z - 1", "x + y + z^2 - 1"}, {}},
    };
    for (const Case& c : cases) {
        for (const MonomialOrderKind order : {Lex, DegRevLex}) {
            SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(order));
            const auto gens = mod_p(Ps(c.gens, c.vars, order), 101);
            const auto basis = groebner_basis_modp(gens);
            EXPECT_EQ(show(basis), show(f4<ModularIntRT>(gens).basis));
            expect_groebner_by_twins(gens, basis);
            if (order == Lex && !c.expected.empty()) {
                EXPECT_EQ(show(basis), show(mod_p(Ps(c.expected, c.vars), 101)));
            }
        }
    }
    // only zeros: the zero ideal
    const auto zeros = groebner_basis_modp(mod_p(Ps({"0", "5*x"}, {"x"}), 5));
    ASSERT_EQ(zeros.size(), 1u);
    EXPECT_TRUE(zeros[0].is_zero());
}

// Quotients of thousands of standard monomials over GF(p): the basis is the
// one found by hand, carried into the field, whichever road gave it; the
// generators reduce to zero by it and it is a Groebner basis.
TEST(GroebnerModP, LargeQuotientsTakeTheCheaperRoad) {
    for (const auto& c : testing_gb::large_quotient_binomial_systems()) {
        for (const int64_t p : {int64_t{32003}, int64_t{7}}) {
            SCOPED_TRACE(c.name + " mod " + std::to_string(p));
            const auto gens = mod_p(Ps(c.gens, c.vars, Lex), p);
            const auto basis = groebner_basis_modp(gens);
            EXPECT_EQ(show(basis), show(mod_p(Ps(c.basis, c.vars, Lex), p)));
            EXPECT_TRUE(reduces_to_zero(gens, basis)) << show(basis);
            EXPECT_TRUE(is_groebner_basis(basis));
        }
    }
}

// The prime-field twins run the rational members' steps: on integer
// polynomials whose leading coefficients p does not divide, the image of the
// rational result is the result on the images.
TEST(GroebnerModP, TwinsAgreeWithTheRationalMembersOnImages) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const auto F = Ps({"3*x^2*y - 2*z + 1", "5*x*y^2 + y*z - 7", "2*y*z^2 - x + 4", "x^3 + 2*y^3 - z^2"}, v);
    const int64_t p = 10007;
    const auto Fp = mod_p(F, p);
    for (std::size_t i = 0; i < F.size(); ++i) {
        for (std::size_t j = 0; j < F.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
            EXPECT_EQ(mod_p({s_polynomial(F[i], F[j])}, p)[0], s_polynomial(Fp[i], Fp[j]));
            const auto step = reduce_step(F[i], F, j);
            const auto step_p = reduce_step(Fp[i], Fp, j);
            EXPECT_EQ(step.reduced, step_p.reduced);
            EXPECT_EQ(mod_p({step.poly}, p)[0], step_p.poly);
        }
    }
    const auto Gq = buchberger<Rational>(F);
    ASSERT_TRUE(Gq.complete);
    auto Gp = mod_p(Gq.basis, p);
    EXPECT_TRUE(is_groebner_basis(Gp));
    EXPECT_EQ(show(interreduce(Gp)), show(groebner_basis_modp(Fp)));
    const auto member = mod_p(Ps({"(x + y)*(3*x^2*y - 2*z + 1) - z^2*(x^3 + 2*y^3 - z^2)"}, v), p)[0];
    EXPECT_TRUE(ideal_membership(member, Gp));
    EXPECT_FALSE(ideal_membership(mod_p(Ps({"x + 1"}, v), p)[0] + mod_p(Ps({"y"}, v), p)[0], mod_p(Ps({"y"}, v), p)));
    // edge cases: S(0, g) is g, a normal form by nothing is f itself, the empty list is a basis
    const Poly<ModularIntRT> zero = Fp[0].empty_like();
    EXPECT_EQ(s_polynomial(zero, Fp[1]), Fp[1]);
    EXPECT_EQ(reduce_to_normal_form(Fp[2], {}), Fp[2]);
    EXPECT_TRUE(reduce_to_normal_form(zero, Fp).is_zero());
    EXPECT_TRUE(is_groebner_basis<ModularIntRT>({}));
}

// {x*y, x*z}: lcm x*y*z; the middle element x divides it, so once {0, 2} and
// {1, 2} are settled the pair {0, 1} may be skipped, and not before.
TEST(GroebnerModP, ChainCriterion) {
    const std::vector<std::string> v = {"x", "y", "z"};
    const auto Gq = Ps({"x*y", "x*z", "x", "y^2"}, v);
    const auto Gp = mod_p(Gq, 7);
    std::unordered_set<uint64_t> settled = {pair_key(0, 2)};
    EXPECT_FALSE(chain_criterion(Gq, settled, 0, 1));
    EXPECT_FALSE(chain_criterion(Gp, settled, 0, 1));
    settled.insert(pair_key(2, 1));
    EXPECT_TRUE(chain_criterion(Gq, settled, 0, 1));
    EXPECT_TRUE(chain_criterion(Gp, settled, 1, 0));
    // y^2 does not divide x*y*z
    EXPECT_FALSE(chain_criterion(Gp, {pair_key(0, 3), pair_key(1, 3)}, 0, 1));
    EXPECT_EQ(pair_key(3, 5), pair_key(5, 3));
    EXPECT_EQ(pair_key(3, 5), 3u + (uint64_t(5) << 32));
}

TEST(GroebnerModP, ModulusIsAPrimeWord) {
    for (const char* bad : {"4", "1", "0", "-7", "9223372036854775837", "1000000000000000000000007"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(prime_field_of(mpz_class(bad)), Error);
    }
    try {
        prime_field_of(mpz_class(4));
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "modulus 4 is not a prime");
    }
    EXPECT_EQ(prime_field_of(mpz_class("9223372036854775783")).modulus(), 9223372036854775783ull);
}

TEST(GroebnerModP, MixedModuliAreAnError) {
    auto a = mod_p(Ps({"x + 1"}, {"x"}), 5);
    auto b = mod_p(Ps({"x + 2"}, {"x"}), 7);
    EXPECT_THROW(groebner_basis_modp({a[0], b[0]}), Error);
}

}  // namespace
}  // namespace tovalix

// Groebner bases over GF(p).  Every basis is checked against two other
// computations of the same ideal: Buchberger's and F4's reduced bases must be
// equal (the reduced basis is unique), and the plainest pair walk of the
// factoriser (no criteria, no interreduction) must span the same ideal.  Over
// Q, the basis of katsura-3 carried into GF(32003) equals the basis computed
// there (32003 divides no denominator of it).
#include <gtest/gtest.h>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "algebra/groebner/gb_modp.h"
#include "algebra/groebner/reduction.h"
#include "base/error.h"
#include "groebner_test_util.h"
#include "poly/gfp_buchberger.h"

namespace tovalix {
namespace {

using testing_gb::Ps;

std::vector<Poly<ModularIntRT>> mod_p(const std::vector<Poly<Rational>>& gens, int64_t p) {
    const ModularRing field = prime_field_of(mpz_class(p));
    std::vector<Poly<ModularIntRT>> out;
    for (const auto& g : gens) out.push_back(polynomial_mod_p(g, field));
    return out;
}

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

struct ModCase {
    const char* name;
    std::vector<std::string> vars;
    std::vector<std::string> gens;
    int64_t p;
    MonomialOrderKind order;
};

TEST(GroebnerModP, EnginesAgreeAndSpanTheIdeal) {
    std::vector<std::string> cv, kv;
    const auto cyc = testing_gb::cyclic(4, cv);
    const auto kat = testing_gb::katsura(3, kv);
    const std::vector<ModCase> cases = {
        {"two conics", {"x", "y"}, {"x^2 + y", "x*y - 1"}, 7, Lex},
        {"coefficient 1/3 mod 5", {"x", "y"}, {"x^2/3 + y", "x*y - 2"}, 5, Lex},
        {"characteristic 2", {"x", "y"}, {"x^2 + x*y + 1", "y^2 + x"}, 2, DegRevLex},
        {"collapses mod 3 to the unit ideal", {"x"}, {"x^2 + 1", "x^3 + x + 2"}, 3, Lex},
        {"cyclic-4 mod 32003", cv, cyc, 32003, DegRevLex},
        {"katsura-3 lex mod 101", kv, kat, 101, Lex},
        {"a 62-bit prime", {"x", "y", "z"}, {"x*y - z^2", "y^2 - x*z + 5", "x^2 - 3*y"}, 4611686018427387847, DegRevLex},
    };
    for (const ModCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = mod_p(Ps(c.gens, c.vars, c.order), c.p);
        const auto basis = groebner_basis_modp(gens);
        const auto buch = buchberger<ModularIntRT>(gens);
        const auto f4r = f4<ModularIntRT>(gens);
        ASSERT_TRUE(buch.complete && f4r.complete);
        EXPECT_EQ(show(basis), show(buch.basis));
        EXPECT_EQ(show(basis), show(f4r.basis));
        EXPECT_TRUE(reduces_to_zero(gens, basis)) << show(basis);
        const auto plain = mod_groebner_basis(gens, c.order);
        EXPECT_TRUE(reduces_to_zero(basis, plain)) << show(basis);
        EXPECT_TRUE(reduces_to_zero(plain, basis)) << show(basis);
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

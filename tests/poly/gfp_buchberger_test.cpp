// Plain Buchberger over GF(p): known small bases, and on a table of systems
// the Groebner property checked by full reduction written here: every
// generator and every S-polynomial of the result reduces to zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "poly/gfp_buchberger.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

using ModPoly = Poly<ModularIntRT>;

// Field ties a prime, the variable names and a ModularRing together so each test builds variables
// and constants over one GF(p); c(0) and c(5) over GF(5) both yield an empty basis in
// KnownSmallBases, so c reduces its value modulo p.
struct Field {
    int64_t p;
    std::vector<std::string> vars;
    ModularRing F;
    Field(int64_t prime, std::vector<std::string> v) : p(prime), vars(std::move(v)), F(prime) {}
    ModPoly var(std::size_t i) const { return ModPoly(i, vars, F); }
    ModPoly c(int64_t v) const { return ModPoly(v, p, vars); }
};

// The order tag is set on a copy, so the caller's polynomial keeps its own order while the
// generators handed to mod_groebner_basis carry the order under test.
ModPoly with_order(ModPoly f, MonomialOrderKind k) {
    f.order_kind = k;
    return f;
}

// Full normal form of f by G (every term, not only the leading one).
ModPoly normal_form(ModPoly f, const std::vector<ModPoly>& G) {
    // rest gathers the terms whose monomial no leading monomial of G divides; each pass removes
    // the current leading term of f, either by cancelling it against a multiple of some g or by
    // moving it into rest.
    ModPoly rest = f.empty_like();
    while (!f.is_zero()) {
        const Monomial lm = leading_monomial(f);
        const ModularIntRT lc = leading_coefficient(f);
        bool reduced = false;
        // The first g that divides wins, so the remainder can depend on the order of G; the checks
        // only need it to be zero.
        for (const ModPoly& g : G) {
            if (!leading_monomial(g).divides(lm)) continue;
            ModPoly t = f.empty_like();
            // The multiplier cancels the leading term: f's top 3x^2 against g's top 2x over GF(5)
            // gives 3 * 2^-1 = 3 * 3 = 4, and 4x * 2x = 8x^2 = 3x^2.
            t.add_term(lm / leading_monomial(g), lc * ModularIntRT::inv(leading_coefficient(g)));
            f = f - t * g;
            reduced = true;
            break;
        }
        if (reduced) continue;
        ModPoly t = f.empty_like();
        t.add_term(Monomial(lm), ModularIntRT(lc));
        rest = rest + t;
        f = f - t;
    }
    return rest;
}

// Checks that every generator reduces to zero by G, that every element of G is monic, and that
// every pair's S-polynomial reduces to zero, which is Buchberger's criterion for a Groebner basis.
void expect_groebner(const std::vector<ModPoly>& gens, const std::vector<ModPoly>& G) {
    for (const ModPoly& g : gens) EXPECT_TRUE(normal_form(g, G).is_zero());
    for (std::size_t i = 0; i < G.size(); ++i) {
        EXPECT_TRUE(leading_coefficient(G[i]).is_one());
        for (std::size_t j = i + 1; j < G.size(); ++j) {
            const Monomial a = leading_monomial(G[i]), b = leading_monomial(G[j]);
            // L is the lcm of the two leading monomials, the exponentwise maximum;
            // exponent_or_zero reads 0 past a shorter monomial's length.
            std::vector<uint32_t> e(std::max(a.count(), b.count()));
            for (std::size_t k = 0; k < e.size(); ++k) e[k] = std::max(a.exponent_or_zero(k), b.exponent_or_zero(k));
            const Monomial L(e);
            ModPoly ti = G[i].empty_like(), tj = G[j].empty_like();
            // Unit multipliers suffice because G[i] and G[j] were just checked monic, so both
            // products lead with L and it cancels.
            ti.add_term(L / a, ModularIntRT(1, G[i].ring_context().modulus()));
            tj.add_term(L / b, ModularIntRT(1, G[j].ring_context().modulus()));
            EXPECT_TRUE(normal_form(ti * G[i] - tj * G[j], G).is_zero()) << i << ", " << j;
        }
    }
}

TEST(GfpBuchberger, KnownSmallBases) {
    const Field K(5, {"x", "y"});
    const ModPoly x = K.var(0), y = K.var(1);
    EXPECT_TRUE(mod_groebner_basis({}, Lex).empty());
    EXPECT_TRUE(mod_groebner_basis({K.c(0), K.c(5)}, Lex).empty());
    // 2x + 2 comes back monic as x + 1.
    const auto single = mod_groebner_basis({K.c(2) * x + K.c(2)}, Lex);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0] == x + K.c(1));
    const auto two = mod_groebner_basis({x, y}, Lex);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(two[0] == x && two[1] == y);
    // The constant 3 comes back as the monic constant 1, in second place.
    const auto with_one = mod_groebner_basis({x * y + K.c(1), K.c(3)}, Lex);
    ASSERT_EQ(with_one.size(), 2u);
    EXPECT_TRUE(with_one[1] == K.c(1));
    // No element of G divides the leading monomial: unchanged.
    EXPECT_TRUE(mod_top_reduce(x * x + y, {y * y}) == x * x + y);
}

TEST(GfpBuchberger, ResultsAreGroebnerBases) {
    const Field K(101, {"x", "y", "z"});
    const ModPoly x = K.var(0), y = K.var(1), z = K.var(2);
    const std::vector<std::vector<ModPoly>> systems = {
        {x * x + y * y - K.c(1), x - y},
        {x * x * y - K.c(1), x * y * y - x},
        {x * y - z, y * z - x, z * x - y},
        {x * x + y + z - K.c(1), x + y * y + z - K.c(1), x + y + z * z - K.c(1)},
    };
    // Each system runs under both orders, with its generators retagged to the order passed in.
    for (const MonomialOrderKind order : {Lex, DegRevLex}) {
        for (const auto& system : systems) {
            std::vector<ModPoly> gens;
            for (const ModPoly& g : system) gens.push_back(with_order(g, order));
            SCOPED_TRACE("order " + std::to_string(order) + ", " + std::to_string(gens.size()) + " generators");
            const std::vector<ModPoly> G = mod_groebner_basis(gens, order);
            expect_groebner(gens, G);
        }
    }
}

}  // namespace
}  // namespace tovalix

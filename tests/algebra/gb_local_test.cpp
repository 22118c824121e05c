// Standard bases in the local ring.  Checked by the dimensions of local
// algebras that singularity theory knows: the standard monomials of the
// Jacobian ideal's basis number the Milnor number (A_k, D_k, E_6-E_8 and the
// peer values 10, 20, 27 of three non-simple germs); by small examples
// worked by hand; and by the weak normal form of every generator and S-pair being 0.
#include <gtest/gtest.h>

#include <functional>

#include "algebra/groebner/gb_local.h"
#include "base/error.h"
#include "groebner_test_util.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"

namespace tovalix {
namespace {

using testing_gb::P;
using testing_gb::Ps;

// Monomials that no leading monomial divides, counted degree by degree until
// a whole degree is covered (then every higher degree is); -1 when none is
// covered up to `limit`.
long standard_monomials(const std::vector<Poly<Rational>>& basis, std::size_t n, uint32_t limit = 60) {
    std::vector<Monomial> lms;
    for (const auto& g : basis) lms.push_back(leading_monomial(g));
    long count = 0;
    for (uint32_t d = 0; d <= limit; ++d) {
        long here = 0;
        std::vector<uint32_t> e(n, 0);
        // all exponent vectors of total degree d
        std::function<void(std::size_t, uint32_t)> walk = [&](std::size_t i, uint32_t left) {
            if (i + 1 == n) {
                e[i] = left;
                const Monomial m(e.data(), n);
                bool covered = false;
                for (const auto& l : lms) covered = covered || l.divides(m);
                if (!covered) ++here;
                return;
            }
            for (uint32_t k = 0; k <= left; ++k) {
                e[i] = k;
                walk(i + 1, left - k);
            }
        };
        walk(0, d);
        if (here == 0) return count;
        count += here;
    }
    return -1;
}

std::vector<Poly<Rational>> jacobian_ideal(const std::string& f, const std::vector<std::string>& vars) {
    const Poly<Rational> p = P(f, vars, NegDegLex);
    std::vector<Poly<Rational>> out;
    for (std::size_t i = 0; i < vars.size(); ++i) out.push_back(change_order(partial_derivative(p, i), NegDegLex));
    return out;
}

TEST(LocalStandardBases, MilnorNumbers) {
    struct Germ {
        const char* f;
        std::vector<std::string> vars;
        long mu;
    };
    const std::vector<Germ> germs = {
        {"x^2 + y^7", {"x", "y"}, 6},                    // A_6
        {"x^2*y + y^5", {"x", "y"}, 6},                  // D_6
        {"x^3 + y^4", {"x", "y"}, 6},                    // E_6
        {"x^3 + x*y^3", {"x", "y"}, 7},                  // E_7
        {"x^3 + y^5", {"x", "y"}, 8},                    // E_8
        {"x^4 + y^5 + x^2*y^2", {"x", "y"}, 10},
        {"(x^2 - y^3)^2 + x^5*y", {"x", "y"}, 20},
        {"x^4 + y^4 + z^4 + x^2*y*z", {"x", "y", "z"}, 27},
        // a global Milnor number of 2 (two nodes), one of them at the origin
        {"x^2 + y^2 - y^3", {"x", "y"}, 1},
    };
    for (const Germ& g : germs) {
        SCOPED_TRACE(g.f);
        const auto J = jacobian_ideal(g.f, g.vars);
        const auto S = standard_basis_local(J, NegDegLex);
        EXPECT_EQ(standard_monomials(S, g.vars.size()), g.mu);
        for (const auto& j : J) EXPECT_TRUE(local_normal_form(j, S).is_zero()) << j.to_string();
    }
}

TEST(LocalStandardBases, SmallExamples) {
    const std::vector<std::string> xy = {"x", "y"};
    auto show = [](const std::vector<Poly<Rational>>& b) {
        std::string s;
        for (const auto& g : b) s += g.to_string() + "; ";
        return s;
    };
    EXPECT_EQ(show(standard_basis_local(Ps({"3*x^2"}, xy, NegDegLex), NegDegLex)), show(Ps({"x^2"}, xy, NegDegLex)));
    EXPECT_EQ(show(standard_basis_local(Ps({"3*x^2", "3*y^2"}, xy, NegDegLex), NegDegLex)),
              show(Ps({"x^2", "y^2"}, xy, NegDegLex)));
    // the S-polynomial of 2xy and x^2 + 4y^3 is -4y^4, which nothing divides
    EXPECT_EQ(show(standard_basis_local(Ps({"2*x*y", "x^2 + 4*y^3"}, xy, NegDegLex), NegDegLex)),
              show(Ps({"x*y", "x^2 + 4*y^3", "y^4"}, xy, NegDegLex)));
    EXPECT_TRUE(standard_basis_local({}, NegDegLex).empty());
    // x = (1 - x)^-1 (x - x^2): a unit multiple, so the weak normal form is 0
    // (reducing x by x - x^2 without ecart runs x^2, x^3, ... for ever)
    EXPECT_TRUE(local_normal_form(P("x", {"x"}, NegDegLex), Ps({"x - x^2"}, {"x"}, NegDegLex)).is_zero());
    // x + x^2 = x(1 + x) and 1 + x is a unit: the ideal is (x, y), its algebra spanned by 1
    const auto unit = standard_basis_local(Ps({"x + x^2", "y"}, xy, NegDegLex), NegDegLex);
    EXPECT_EQ(standard_monomials(unit, 2), 1);
    EXPECT_THROW(standard_basis_local(Ps({"x"}, {"x"}, Lex), Lex), Error);
}

}  // namespace
}  // namespace tovalix

// Syzygies: every returned vector multiplies out to zero, over Q and GF(p);
// divisions reproduce their dividend; known syzygies are among the results.
#include <gtest/gtest.h>

#include "algebra/groebner/syzygies.h"
#include "groebner_test_util.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

using testing_gb::P;
using testing_gb::Ps;

template <typename T>
Poly<T> combination(const std::vector<Poly<T>>& a, const std::vector<Poly<T>>& F) {
    Poly<T> s = F[0].empty_like();
    for (std::size_t i = 0; i < F.size(); ++i) {
        if (!a[i].is_zero() && !F[i].is_zero()) s = s + a[i] * F[i];
    }
    return s;
}

TEST(Syzygies, EveryVectorMultipliesOutToZero) {
    const std::vector<std::vector<std::string>> cases = {
        {"x*y - 1", "y^2 - 1"},
        {"x", "y"},
        {"x^2 + y", "x*y - 1", "y^3 + x"},
        {"x*y^2 + y", "x^2*y - x*y^2 - 1"},
        {"3*x^2 - 2", "0", "x*y"},
        {"x^2*y + 2*x^2 + y", "2*x^2*y^2 + x*y + 2"},
    };
    const std::vector<std::string> xy{"x", "y"};
    for (const auto& texts : cases) {
        const auto F = Ps(texts, xy);
        const auto S = syzygies(F);
        ASSERT_FALSE(S.empty());
        bool nontrivial = false;
        for (const auto& s : S) {
            ASSERT_EQ(s.size(), F.size());
            EXPECT_TRUE(combination(s, F).is_zero()) << texts[0];
            for (const auto& e : s) nontrivial = nontrivial || !e.is_zero();
        }
        EXPECT_TRUE(nontrivial) << texts[0];
    }
    // one generator: only the zero vector; the zero generator: its unit vector
    auto one = syzygies(Ps({"2*x"}, xy));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0][0].is_zero());
    auto with_zero = syzygies(Ps({"x", "0"}, xy));
    bool unit = false;
    for (const auto& s : with_zero) unit = unit || (s[0].is_zero() && s[1] == P("1", xy));
    EXPECT_TRUE(unit);
    EXPECT_TRUE(syzygies(std::vector<Poly<Rational>>{}).empty());
}

TEST(Syzygies, TheFailingCaseOfPlainDivision) {
    // x - y is in the ideal but plain division by the generators leaves it as
    // its own remainder; the cofactors tracked through the basis still give
    // true syzygies, among them one with a nonzero first entry
    const std::vector<std::string> xy{"x", "y"};
    const auto F = Ps({"x*y - 1", "y^2 - 1"}, xy);
    const auto S = syzygies(F);
    bool first_nonzero = false;
    for (const auto& s : S) {
        EXPECT_TRUE(combination(s, F).is_zero());
        first_nonzero = first_nonzero || !s[0].is_zero();
    }
    EXPECT_TRUE(first_nonzero);
}

TEST(Syzygies, OverAPrimeField) {
    const std::vector<std::string> xy{"x", "y"};
    std::vector<Poly<ModularIntRT>> F;
    for (const auto& g : Ps({"x^2 + 3*y", "x*y - 1", "y^2 + 5"}, xy)) {
        Poly<ModularIntRT> m;
        m.variables = xy;
        for (const auto& t : g.terms) m.add_term(t.monomial, ModularIntRT(t.coefficient.numerator().get_si(), 101));
        F.push_back(m);
    }
    for (const auto& s : syzygies(F)) EXPECT_TRUE(combination(s, F).is_zero());
}

TEST(Syzygies, DivisionWithCofactorsReproducesTheDividend) {
    const std::vector<std::string> xy{"x", "y"};
    const auto G = Ps({"x*y - 1", "y^2 - 1", "x - y"}, xy);
    const auto f = P("x^3*y^2 + 7*x*y - y + 2", xy);
    const auto d = divide_with_cofactors(f, G);
    EXPECT_EQ(combination(d.cofactors, G) + d.remainder, f);
}

}  // namespace
}  // namespace tovalix
